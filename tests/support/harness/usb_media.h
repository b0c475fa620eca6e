#pragma once

// A USB disk and the media sound card, simulated below a root, for running
// the console's player on a desktop (vevoro_boards).
//
//   SimulatedUsbDisk   a disk mounted at "/udisk" as the kernel's tables
//                      below the root tell it ("/proc/mounts",
//                      "/proc/partitions"), holding a short tone as a WAV
//                      file and, when asked, a scene and an effect export;
//                      unplugged again (tables removed, files kept) when it
//                      goes
//   MediaPlaybackSink  the media card's output: a FIFO the card's ALSA
//                      definition (ALSA's file plugin) plays into, read at
//                      the pace of a 48 kHz card of 8 channels of 32 bits,
//                      so the player's time runs as on the console
//
// A console plays into it with
//   ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:<MediaPlaybackSink::definitionPath()>
//   VEVORO_ALSA_MEDIA=<MediaPlaybackSink::pcmName()>

#include "core/worker_thread.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace UsbMedia {
// A mono 16-bit WAV file of `seconds` of a sine at `hertz`, at `rate`, half
// of full scale, faded in and out over 10 ms so it starts and ends quietly.
QByteArray sineWav(double seconds, double hertz, int rate = 48000);
} // namespace UsbMedia

class SimulatedUsbDisk {
public:
    // Mounts the disk; false (with the reason) when a file could not be
    // written.
    bool plugIn(const QString& root, QString* error);
    // Removes the mount tables it wrote; the disk's files stay.
    ~SimulatedUsbDisk();

    // Puts a scene export and an effect export of the console's factory
    // state on the mounted disk, written by the console's own export
    // writers, each unless its name is taken; false (with the reason) when
    // one could not be written.
    bool addConsoleExports(QString* error) const;

    static QString toneFileName() { return QStringLiteral("Tone 440 Hz.wav"); }
    static QString sceneExportName() { return QStringLiteral("Factory scene.dr"); }
    static QString effectExportName() { return QStringLiteral("Factory effect 1.fx"); }

private:
    QString m_root;
};

class MediaPlaybackSink {
public:
    // Makes the FIFO root + "/dev/DEV_MEDIA_PLAYBACK" and the definition
    // root + "/dev/media_card.conf", then reads the FIFO from a thread of
    // its own at the card's pace.
    explicit MediaPlaybackSink(const QString& root);
    ~MediaPlaybackSink();                   // stops, removes both files

    MediaPlaybackSink(const MediaPlaybackSink&) = delete;
    MediaPlaybackSink& operator=(const MediaPlaybackSink&) = delete;

    static QString pcmName();
    static constexpr qint64 BytesPerSecond = 48000 * 8 * 4;
    QString definitionPath() const { return m_definitionPath; }
    qint64 bytesPlayed() const { return m_played.load(); }

private:
    QString m_fifoPath;
    QString m_definitionPath;
    std::atomic<qint64> m_played{0};
    WorkerThread m_thread;
};

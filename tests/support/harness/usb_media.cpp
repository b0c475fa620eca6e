#include "usb_media.h"

#include "core/comcon_image.h"
#include "core/comcon_image_access.h"
#include "core/platform.h"
#include "core/runtime_defaults.h"
#include "storage/comcon_storage.h"
#include "storage/effect_presets.h"
#include "storage/scene_export.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSaveFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

void appendLe32(QByteArray& bytes, quint32 value)
{
    char word[4];
    qToLittleEndian<quint32>(value, word);
    bytes.append(word, 4);
}

void appendLe16(QByteArray& bytes, quint16 value)
{
    char word[2];
    qToLittleEndian<quint16>(value, word);
    bytes.append(word, 2);
}

} // namespace

QByteArray UsbMedia::sineWav(double seconds, double hertz, int rate)
{
    const int frames = int(std::lround(seconds * rate));
    const int fade = rate / 100;
    QByteArray samples;
    samples.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double edge = std::min({1.0, double(i) / fade, double(frames - 1 - i) / fade});
        const double value = 0.5 * edge * std::sin(2.0 * M_PI * hertz * i / rate);
        appendLe16(samples, quint16(qint16(std::lround(value * 32767.0))));
    }
    QByteArray wav("RIFF");
    appendLe32(wav, quint32(36 + samples.size()));
    wav += "WAVEfmt ";
    appendLe32(wav, 16);                    // the format chunk's size
    appendLe16(wav, 1);                     // PCM
    appendLe16(wav, 1);                     // channels
    appendLe32(wav, quint32(rate));
    appendLe32(wav, quint32(rate * 2));     // bytes a second
    appendLe16(wav, 2);                     // bytes a frame
    appendLe16(wav, 16);                    // bits a sample
    wav += "data";
    appendLe32(wav, quint32(samples.size()));
    return wav + samples;
}

// --- SimulatedUsbDisk --------------------------------------------------------

bool SimulatedUsbDisk::plugIn(const QString& root, QString* error)
{
    const QString disk = root + QStringLiteral("/udisk");
    if (!QDir().mkpath(disk) || !QDir().mkpath(root + QStringLiteral("/proc"))) {
        if (error)
            *error = QStringLiteral("cannot make %1 and %2/proc").arg(disk, root);
        return false;
    }
    // The disk's content first, then the tables that say it is there.
    if (!writeWhole(disk + QLatin1Char('/') + toneFileName(), UsbMedia::sineWav(5.0, 440.0), error))
        return false;
    const QByteArray mounts = "proc /proc proc rw 0 0\n/dev/sda1 /udisk vfat rw 0 0\n";
    const QByteArray partitions = "major minor  #blocks  name\n\n"
                                  "   8        0   15558144 sda\n"
                                  "   8        1   15557120 sda1\n";
    if (!writeWhole(root + QStringLiteral("/proc/partitions"), partitions, error)
        || !writeWhole(root + QStringLiteral("/proc/mounts"), mounts, error))
        return false;
    m_root = root;
    return true;
}

bool SimulatedUsbDisk::addConsoleExports(QString* error) const
{
    if (m_root.isEmpty()) {
        if (error)
            *error = QStringLiteral("no disk plugged in");
        return false;
    }
    // The factory state in a parameter image of this process's own, for the
    // time the writers read it; the writers find the disk below the root.
    std::vector<unsigned char> image(comCon::IMAGE_SIZE);
    unsigned char* const previousImage = comCon::UserData;
    comCon::UserData = image.data();
    const QString previousRoot = Platform::root();
    Platform::setRoot(m_root);
    const auto restore = qScopeGuard([&] {
        Platform::setRoot(previousRoot);
        comCon::UserData = previousImage;
    });
    comCon::applyRuntimeDefaults();

    // The first effect return's effect.
    constexpr int FirstEffectReturn = 19;
    const QString disk = m_root + QStringLiteral("/udisk/");
    const struct {
        QString name;
        std::function<bool(const QString&)> write;     // true on failure, as the writers
    } exports[] = {
        {sceneExportName(), [](const QString& path) { return comCon::ExportFileWrite(path, comCon::SaveUserModeDataUdisk()); }},
        {effectExportName(),
         [](const QString& path) { return comCon::ExportFileWrite(path, comCon::Save_FxData(FirstEffectReturn)); }},
    };
    for (const auto& entry : exports) {
        const QString path = disk + entry.name;
        const QFileInfo existing(path);
        if (existing.exists() || existing.isSymLink())
            continue;
        if (entry.write(path)) {
            if (error)
                *error = path + QStringLiteral(": not written");
            return false;
        }
    }
    return true;
}

SimulatedUsbDisk::~SimulatedUsbDisk()
{
    if (m_root.isEmpty())
        return;
    QFile::remove(m_root + QStringLiteral("/proc/mounts"));
    QFile::remove(m_root + QStringLiteral("/proc/partitions"));
}

// --- MediaPlaybackSink -------------------------------------------------------

namespace {

constexpr int MediaTickMs = 5;

// Lives in the sink's thread: takes from the FIFO what the card would have
// played by the clock, and no more.
class SinkWorker : public QObject {
public:
    SinkWorker(int fd, std::atomic<qint64>& played) : m_fd(fd), m_played(played) {}
    ~SinkWorker() override { ::close(m_fd); }

    void start()
    {
        m_clock.start();
        auto* timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] { tick(); });
        timer->start(MediaTickMs);
    }

private:
    void tick()
    {
        const qint64 due = m_clock.nsecsElapsed() / 1000 * MediaPlaybackSink::BytesPerSecond / 1000000;
        char chunk[1 << 16];
        while (m_taken < due) {
            const ssize_t n = ::read(m_fd, chunk, size_t(std::min<qint64>(due - m_taken, qint64(sizeof chunk))));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            m_played += n;
            m_taken += n;
        }
        // A card with nothing to play is not ahead of the clock when
        // playback starts again: the time it stood idle is not owed.
        m_taken = std::max(m_taken, due - MediaPlaybackSink::BytesPerSecond / 10);
    }

    int m_fd;
    std::atomic<qint64>& m_played;
    QElapsedTimer m_clock;
    qint64 m_taken = 0;
};

} // namespace

MediaPlaybackSink::MediaPlaybackSink(const QString& root)
    : m_fifoPath(root + QStringLiteral("/dev/DEV_MEDIA_PLAYBACK")),
      m_definitionPath(root + QStringLiteral("/dev/media_card.conf")),
      m_thread(QStringLiteral("media card"))
{
    QDir().mkpath(root + QStringLiteral("/dev"));
    const QByteArray fifo = QFile::encodeName(m_fifoPath);
    // The path goes into a quoted string of the definition.
    if (fifo.contains('"') || fifo.contains('\\') || fifo.contains('\n'))
        qFatal("media card: a root with quotes, backslashes or line breaks cannot be named to ALSA: %s",
               fifo.constData());
    ::unlink(fifo.constData());
    if (::mkfifo(fifo.constData(), 0600) != 0)
        qFatal("media card: mkfifo %s: %s", fifo.constData(), std::strerror(errno));
    // Read-write: the player's open never waits for this reader, and its
    // writes never fail when it closes and opens the card again.
    const int fd = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        qFatal("media card: open %s: %s", fifo.constData(), std::strerror(errno));
    // A small pipe: what the player has written is played soon after.
    ::fcntl(fd, F_SETPIPE_SZ, 64 * 1024);

    auto* worker = new SinkWorker(fd, m_played);
    m_thread.start(worker, [worker] { worker->start(); });

    // What is played lands in the FIFO; the null device under it only takes
    // the place of a card.
    const QByteArray definition = "pcm." + pcmName().toUtf8() + " {\n"
        "    type file\n"
        "    slave.pcm \"null\"\n"
        "    file \"" + fifo + "\"\n"
        "    format \"raw\"\n"
        "}\n";
    QString error;
    if (!writeWhole(m_definitionPath, definition, &error))
        qFatal("media card: cannot write %s", qPrintable(error));
}

MediaPlaybackSink::~MediaPlaybackSink()
{
    ::unlink(QFile::encodeName(m_definitionPath).constData());
    m_thread.stop();
    ::unlink(QFile::encodeName(m_fifoPath).constData());
}

QString MediaPlaybackSink::pcmName()
{
    return QStringLiteral("vevoro_media_card");
}

#pragma once

// Replaces the DSP board's software from the USB disk over the DSP line:
// up to four loader images and the DSP image, each streamed in small
// numbered frames that the board answers one by one. Runs in the thread that
// owns the line (the write port's), which does nothing else meanwhile; the
// caller has taken the line out of the reader's poll set, so the board's
// answers are read here.
//
// Loader frame:    head(DA..DD) 32 33 seq LL LL chunk(1..4096) sum(chunk)
// DSP image frame: D5 32 33 seq L chunk(0..128) check (all bytes sum to 0);
//                  the empty chunk ends the image
// Start command:   D6 33 24 01, answered with the same bytes
// Answer:          the frame's first three bytes and its sequence number
// Sequence numbers count per file from 1; after 200 comes 0.

#include <QObject>
#include <QString>

#include <functional>

class DspFirmwareUpdate : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int answerTimeoutMs = 2000;     // per frame transmission
        int startTimeoutMs = 100;       // per start command
        int startPauseMs = 2000;        // after the board accepted the start
        int failurePauseMs = 2000;      // after an image failed
    };

    // Writes bytes to the line; returns the bytes written (fewer, or -1, on
    // failure).
    using LineWriter = std::function<qint64(int fd, const QByteArray& bytes)>;

    explicit DspFirmwareUpdate(QObject* parent = nullptr);

    void setTiming(const Timing& timing) { m_timing = timing; }
    void setLineWriter(LineWriter writer) { m_write = std::move(writer); }
    // Called once an image file is open, before its first frame: the write
    // port stops its acknowledgement tick and heartbeat there for good.
    void setBeforeTransfer(std::function<void()> hook) { m_beforeTransfer = std::move(hook); }

    // The whole update over the line fd, which is closed at the end (the
    // caller must treat the line as closed from then on). Reports progress
    // and the result with sigDspUpdateStatus; returns the final status:
    // 100 when every image present went through, -10 otherwise.
    int runUpdate(int fd);

    // Start command, then the DSP image; 1 or -1.
    int onDspStm32(const QString& path, int fd);
    // Streams the DSP image; 1 or -1.
    int updateDsp(const QString& path, int fd);
    // Streams one loader image with the given frame head; 1 or -1.
    int updateDsp_other(const QString& path, int fd, unsigned char head);

    static QByteArray DspDataHandle(const QByteArray& chunk, int seq);
    static QByteArray DspDataHandle_other(const QByteArray& chunk, int seq, unsigned char head);

    // The image files on the USB disk.
    static QString loaderImageName(int index);      // "21565-1" .. "21565-4"
    static QString loaderImagePath(int index);
    static QString dspImagePath();

signals:
    // 1..4 with the loader's name and 2 with "DSP" before each image, -1 with
    // its name when it failed, 100 or -10 with an empty name at the end.
    void sigDspUpdateStatus(int status, const QString& name);

private:
    enum class Answer { Accepted, Failed };
    // One transmission of frame: write it, then wait for the answer that
    // starts with `header` and carries `seq`.
    Answer transmit(int fd, const QByteArray& frame, const QByteArray& header, int seq, int timeoutMs);
    bool waitReadable(int fd, int timeoutMs) const;
    bool openImage(class QFile& file, const QString& path);
    void pause(int milliseconds) const;

    Timing m_timing;
    LineWriter m_write;
    std::function<void()> m_beforeTransfer;
};

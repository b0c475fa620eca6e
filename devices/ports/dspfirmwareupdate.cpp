/*
 * Streams the DSP board's images from the USB disk over an already open line descriptor. runUpdate
 * sends up to four loader images through updateDsp_other, then the DSP image through onDspStm32,
 * which must get its start command echoed before updateDsp streams the file. Each frame is built
 * by DspDataHandle_other or DspDataHandle and sent by transmit, which writes through the
 * replaceable m_write and then polls and reads until an answer with the right header and sequence
 * number arrives. openImage runs the before-transfer hook once a file is open. Progress goes out
 * through sigDspUpdateStatus, and runUpdate closes the descriptor before reporting the final
 * status.
 */
#include "devices/ports/dspfirmwareupdate.h"

#include "core/platform.h"
#include "devices/ports/ports_log.h"
#include "devices/ports/serial_port.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int LoaderChunk = 4096;
constexpr int DspChunk = 128;
constexpr int MaxTransmissions = 5;
// Each file's first frame carries 1, because seq starts at 0 and is advanced before the frame is
// built; after 200 comes (200 + 1) % 201 = 0.
constexpr int SequenceModulo = 201;                 // 1 .. 200, then 0
constexpr int AnswerReadSize = 10;
constexpr qint64 MaxImageBytes = 64 * 1024 * 1024;  // far above any board image
const QByteArray StartCommand = QByteArray::fromHex("d6332401");
const QByteArray DspHeader = QByteArray::fromHex("d53233");
// Image 1 gets head 0xD9 + 1 = 0xDA, image 4 gets 0xDD.
constexpr unsigned char LoaderHeadBase = 0xD9;      // + image number 1..4
constexpr int FirmwareLineStallMs = 1000;                   // longest wait for a full line to drain

QString imagePath(const QString& name, const char* suffix)
{
    return Platform::path(QStringLiteral("/udisk/_updateSystem/VEVORO-images/VEVORO-%1.%2")
                              .arg(name, QLatin1String(suffix)));
}

int nextSequence(int seq)
{
    return (seq + 1) % SequenceModulo;
}

} // namespace

DspFirmwareUpdate::DspFirmwareUpdate(QObject* parent)
    : QObject(parent)
    , m_write([](int fd, const QByteArray& bytes) { return CSerialPort::writeAll(fd, bytes, FirmwareLineStallMs); })
{
}

QString DspFirmwareUpdate::loaderImageName(int index)
{
    return QStringLiteral("21565-%1").arg(index);
}

QString DspFirmwareUpdate::loaderImagePath(int index)
{
    return imagePath(loaderImageName(index), "ldr");
}

QString DspFirmwareUpdate::dspImagePath()
{
    return imagePath(QStringLiteral("DSP"), "bin");
}

QByteArray DspFirmwareUpdate::DspDataHandle_other(const QByteArray& chunk, int seq, unsigned char head)
{
    QByteArray frame;
    frame.reserve(chunk.size() + 7);
    frame.append(char(head)).append('\x32').append('\x33').append(char(seq));
    // The length goes out big-endian in two bytes, so a 4096-byte chunk gives 0x10 0x00; the
    // checksum that follows covers the chunk alone, modulo 256.
    frame.append(char(chunk.size() >> 8)).append(char(chunk.size() & 0xFF));
    frame.append(chunk);
    quint8 sum = 0;
    for (char byte : chunk)
        sum = quint8(sum + quint8(byte));
    frame.append(char(sum));
    return frame;
}

QByteArray DspFirmwareUpdate::DspDataHandle(const QByteArray& chunk, int seq)
{
    QByteArray frame = DspHeader;
    // The length fits in one byte only because chunks read with DspChunk are at most 128 bytes
    // long.
    frame.append(char(seq)).append(char(chunk.size())).append(chunk);
    quint8 sum = 0;
    for (char byte : frame)
        sum = quint8(sum + quint8(byte));
    // The sum covers the header, sequence, length and chunk; if it comes to 0x30, 0xD0 is
    // appended, and 0x30 + 0xD0 = 0x100 is 0 in eight bits.
    frame.append(char(quint8(-sum)));               // the whole frame sums to 0
    return frame;
}

void DspFirmwareUpdate::pause(int milliseconds) const
{
    if (milliseconds > 0)
        QThread::msleep(unsigned(milliseconds));
}

bool DspFirmwareUpdate::waitReadable(int fd, int timeoutMs) const
{
    pollfd line{fd, POLLIN, 0};
    int ready;
    // A poll interrupted by a signal is started again with the full timeout, so the wait can run
    // longer than timeoutMs.
    while ((ready = ::poll(&line, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    qCDebug(lcPorts) << "DSP" << ready;
    // An error or hang-up reported without POLLIN counts as nothing to read, so the caller treats
    // it as a time-out.
    return ready > 0 && (line.revents & POLLIN);
}

DspFirmwareUpdate::Answer DspFirmwareUpdate::transmit(int fd, const QByteArray& frame,
                                                      const QByteArray& header, int seq,
                                                      int timeoutMs)
{
    qCDebug(lcPorts) << "DSP 2" << frame.size();
    // A short write ends this transmission; the caller decides whether to send the frame again.
    if (m_write(fd, frame) != frame.size()) {
        qCWarning(lcPorts) << "DSP update: frame write failed";
        return Answer::Failed;
    }
    QByteArray answer;
    // An answer carrying an older sequence number is not taken; the wait goes
    // on with it collected, so only the time-out ends it.
    while (waitReadable(fd, timeoutMs)) {
        char bytes[AnswerReadSize];
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        if (got <= 0)
            return Answer::Failed;
        answer.append(bytes, int(got));
        qCDebug(lcPorts) << "read" << answer.toHex(' ');
        // The header and sequence number must be within the first read(s) that bring four or more
        // bytes; an answer that starts with other bytes fails the transmission at once instead of
        // waiting out the timeout.
        if (answer.size() < 4 || !answer.startsWith(header))
            return Answer::Failed;
        if (quint8(answer[3]) == quint8(seq))
            return Answer::Accepted;
    }
    return Answer::Failed;
}

bool DspFirmwareUpdate::openImage(QFile& file, const QString& path)
{
    const QFileInfo info(path);
    // If the file is missing, too large or cannot be opened, the before-transfer hook is not
    // called, so the write port's tick and heartbeat keep running.
    if (!info.isFile() || info.size() > MaxImageBytes || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPorts) << "Open Dsp error";
        return false;
    }
    if (m_beforeTransfer)
        m_beforeTransfer();
    return true;
}

int DspFirmwareUpdate::updateDsp_other(const QString& path, int fd, unsigned char head)
{
    QFile file(path);
    if (!openImage(file, path))
        return -1;
    // The board's answer must start with the frame's own head followed by 32 33.
    const QByteArray header = QByteArray(1, char(head)) + "\x32\x33";
    int seq = 0;
    for (;;) {
        const QByteArray chunk = file.read(LoaderChunk);
        seq = nextSequence(seq);
        qCDebug(lcPorts) << "DSP update " << chunk.size();
        // A loader image ends at end of file with no closing frame, unlike the DSP image, which
        // ends with an empty one.
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                qCDebug(lcPorts) << "count < 0";
                return -1;
            }
            qCDebug(lcPorts) << "count 0";
            return 1;
        }
        qCDebug(lcPorts) << "count > 0";
        const QByteArray frame = DspDataHandle_other(chunk, seq, head);
        bool accepted = false;
        // Every chunk gets up to five transmissions; the count starts again for each chunk.
        for (int attempt = 0; attempt < MaxTransmissions && !accepted; ++attempt)
            accepted = transmit(fd, frame, header, seq, m_timing.answerTimeoutMs) == Answer::Accepted;
        if (!accepted)
            return -1;
    }
}

int DspFirmwareUpdate::updateDsp(const QString& path, int fd)
{
    QFile file(path);
    if (!openImage(file, path))
        return -1;
    int seq = 0;
    int transmissions = 1;
    for (;;) {
        const QByteArray chunk = file.read(DspChunk);
        seq = nextSequence(seq);
        qCDebug(lcPorts) << "DSP update " << chunk.size();
        // An empty read without a file error is the end of the image, and the empty chunk is sent
        // as the end frame.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            qCDebug(lcPorts) << "count < 0";
            return -1;
        }
        const bool endFrame = chunk.isEmpty();
        // Each data frame has five transmissions; the end frame goes on with
        // the count of the data frame before it.
        if (!endFrame)
            transmissions = 1;
        const QByteArray frame = DspDataHandle(chunk, seq);
        // For example, a last data frame accepted on its third transmission leaves transmissions
        // at 3, so the end frame gets three transmissions in all (counts 4, 5, then 6 fails).
        while (transmit(fd, frame, DspHeader, seq, m_timing.answerTimeoutMs) != Answer::Accepted) {
            if (++transmissions > MaxTransmissions)
                return -1;
        }
        if (endFrame) {
            qCDebug(lcPorts) << "count 0";
            return 1;
        }
    }
}

int DspFirmwareUpdate::onDspStm32(const QString& path, int fd)
{
    // A failed write or no answer within startTimeoutMs moves on to the next of five start
    // commands.
    for (int attempt = 0; attempt < MaxTransmissions; ++attempt) {
        if (m_write(fd, StartCommand) != StartCommand.size())
            continue;
        const bool readable = waitReadable(fd, m_timing.startTimeoutMs);
        qCDebug(lcPorts) << "onUpdateDsp()" << readable;
        if (!readable)
            continue;
        char bytes[AnswerReadSize];
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        // Only an answer that begins with the four start-command bytes lets the image go out,
        // after startPauseMs.
        if (got >= 4 && QByteArray(bytes, int(got)).startsWith(StartCommand)) {
            pause(m_timing.startPauseMs);
            return updateDsp(path, fd);
        }
    }
    return -1;
}

int DspFirmwareUpdate::runUpdate(int fd)
{
    int transferred = 0;
    bool anyFailed = false;
    // Marks the whole update as failed, reports -1 with the image's name and waits failurePauseMs
    // before the next image.
    const auto failedImage = [&](const QString& name) {
        anyFailed = true;
        emit sigDspUpdateStatus(-1, name);
        pause(m_timing.failurePauseMs);
    };

    for (int index = 1; index <= 4; ++index) {
        const QString name = loaderImageName(index);
        emit sigDspUpdateStatus(index, name);
        const QString path = loaderImagePath(index);
        // A missing loader image has already had its status emitted but counts neither as
        // transferred nor as failed.
        if (!QFile::exists(path))
            continue;
        qCDebug(lcPorts) << "CDownWritePort::onDspUpdate" << path;
        if (updateDsp_other(path, fd, quint8(LoaderHeadBase + index)) == -1)
            failedImage(name);
        else
            ++transferred;
    }

    const QString dspName = QStringLiteral("DSP");
    emit sigDspUpdateStatus(2, dspName);
    const QString path = dspImagePath();
    if (QFile::exists(path)) {
        qCDebug(lcPorts) << "CDownWritePort::onDspUpdate" << path;
        if (onDspStm32(path, fd) == -1)
            failedImage(dspName);
        else
            ++transferred;
    }

    ::close(fd);
    qCDebug(lcPorts) << "update error :" << transferred;
    // A board left with some images new and others old does not work: only
    // an update in which every image present went through is a success.
    const int status = transferred > 0 && !anyFailed ? 100 : -10;
    // With no image files on the disk, transferred stays 0 and the status is -10.
    emit sigDspUpdateStatus(status, QString());
    return status;
}

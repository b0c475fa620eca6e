// The record job: the free-space check, the capture loop and the WAV file,
// whose blocks the file writer writes in its own thread.

#include "mediaengine/soundcardctl.h"

#include "mediaengine/mediaengine_log.h"
#include "mediaengine/recordwritetherad.h"
#include "pcm/pcm_capture.h"
#include "pcm/wav_format.h"
#include "storage/usb_disk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr quint64 MiB = 1048576;
// Free space a recording leaves on the disk, and the least it needs.
constexpr quint64 ReservedMiB = 5;
constexpr unsigned RecordRate = 48000;

} // namespace

void SoundCardCtl::recordJob(const JobTicket& job)
{
    const int slash = job.path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? job.path.left(slash) : job.path;
    FreeSpaceQuery freeSpace;
    {
        const std::lock_guard<std::mutex> lock(m_commandLock);
        freeSpace = m_freeSpace;
    }
    const quint64 budget = freeSpace ? freeSpace(QFile::encodeName(folder)) : 0;
    if (budget <= ReservedMiB) {
        emitRecordSize();
        return;
    }
    m_channels = job.channels == 0 ? 2 : unsigned(job.channels);
    m_alsaFormat = SND_PCM_FORMAT_S32_LE;
    m_sampleRate = RecordRate;
    m_budget = budget - ReservedMiB;
    if (alsa_Init(SND_PCM_STREAM_CAPTURE) < 0) {
        emitError(QStringLiteral("RECORD"));
        return;
    }
    RecordWrite(job);
}

void SoundCardCtl::RecordWrite(const JobTicket& job)
{
    const std::lock_guard<std::mutex> jobLock(m_jobLock);
    jobStarted(job);
    m_writer->readyRecord();
    FILE* file = createRecording(job.path);
    if (!file) {
        closeDevice(false);
        emitError(QStringLiteral("RECORD"));
        return;
    }
    wav_format header;
    WriteWavHead(&header);
    bool written = writeHeader(file, header);

    const int frameBytes = snd_pcm_format_physical_width(m_alsaFormat) / 8 * int(m_channels);
    const quint64 periodBytes = quint64(m_periodSize) * quint64(frameBytes);
    QByteArray capture(int(periodBytes), '\0');
    unsigned char* buffer = reinterpret_cast<unsigned char*>(capture.data());
    const quint64 limit = m_recordingLimit;
    quint64 dataBytes = 0;
    quint64 count = 0;                              // bytes towards the next MiB of the budget

    // The first period is never written.
    bool captured = true;
    if (written)
        captured = alsa_read(m_pcm, snd_pcm_uframes_t(m_periodSize), buffer, frameBytes) > 0;
    while (written && captured) {
        // Each period is read into a block of its own, which goes to the
        // writer as it is: nothing is copied, and the loop never waits for
        // it. The writer hands its blocks back once written.
        QByteArray block = m_writer->takeBlock(int(periodBytes));
        const long frames = alsa_read(m_pcm, snd_pcm_uframes_t(m_periodSize),
                                      reinterpret_cast<unsigned char*>(block.data()), frameBytes);
        if (frames <= 0) {
            captured = false;
            break;
        }
        if (stopRequested(job)) {
            clearRequests(job);
            break;
        }
        if (m_writer->hasFailed())
            break;
        if (m_pauseRequest)
            continue;
        const quint64 bytes = quint64(frames) * quint64(frameBytes);
        if (dataBytes + bytes > limit)
            break;
        block.truncate(int(bytes));
        m_writer->write(file, std::move(block), false);
        dataBytes += bytes;
        count += bytes;
        while (count >= MiB && m_budget > 0) {
            count -= MiB;
            --m_budget;
        }
        // The budget is used up, or the next period would not fit the header.
        if (m_budget == 0 || dataBytes + periodBytes > limit)
            break;
    }
    m_writer->write(file, QByteArray(), true);
    closeDevice(false);
    m_writer->waitUntilStopped();

    // The writer is done with the file: complete the header's sizes. A
    // position that cannot be reached leaves them 0.
    const long length = std::ftell(file);
    if (length >= long(sizeof header) && std::fseek(file, 0, SEEK_SET) == 0) {
        header.riff.chunkSize = quint32(length - 8);
        header.data.chunkSize = quint32(length - long(sizeof header));
        written = writeHeader(file, header) && written;
    }
    written = std::fflush(file) == 0 && written;
    written = ::fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || !captured || m_writer->hasFailed()) {
        qCWarning(lcMediaEngine) << "recording" << job.path << "failed:" << (captured ? "cannot write the file" : "capture read failed");
        emitError(QStringLiteral("RECORD"));
        return;
    }
    emitPlayEnd(QStringLiteral("RECORD"));
}

long SoundCardCtl::alsa_read(snd_pcm_t* handle, unsigned long frames, unsigned char* buffer, int frameBytes)
{
    if (frames == 0)
        return 0;
    pcm_container pcm;
    pcm.handle = handle;
    pcm.bytesPerFrame = quint32(frameBytes);
    const long read = read_pcm_data_R(&pcm, buffer, frames);
    if (read < 0)
        qCWarning(lcMediaEngine) << "capture read failed:" << snd_strerror(int(read));
    return read;
}

void SoundCardCtl::WriteWavHead(wav_format* header) const
{
    std::memset(header, 0, sizeof *header);
    std::memcpy(header->riff.chunkId, "RIFF", 4);
    std::memcpy(header->riff.format, "WAVE", 4);
    wav_fmt& format = header->format;
    std::memcpy(format.chunkId, "fmt ", 4);
    format.chunkSize = 16;
    format.formatTag = 1;                           // PCM
    format.channels = quint16(m_channels);
    format.sampleRate = m_sampleRate;
    format.bitsPerSample = 32;
    format.blockAlign = quint16(m_channels * 4);
    format.byteRate = m_channels * 4 * m_sampleRate;
    std::memcpy(header->data.chunkId, "data", 4);
}

bool SoundCardCtl::writeHeader(FILE* file, const wav_format& header)
{
    return std::fwrite(&header.riff, sizeof header.riff, 1, file) == 1
        && std::fwrite(&header.format, sizeof header.format, 1, file) == 1
        && std::fwrite(&header.data, sizeof header.data, 1, file) == 1;
}

FILE* SoundCardCtl::createRecording(const QString& path)
{
    // Only on the disk: a folder on the way may be a link to the console's
    // own storage, where even the replacing unlink below must not reach.
    if (!comCon::onUsbDisk(path))
        return nullptr;
    const QByteArray native = QFile::encodeName(path);
    struct stat existing {};
    if (::lstat(native.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            qCWarning(lcMediaEngine) << "refused to record into" << path << "(a link or no regular file stands there)";
            return nullptr;
        }
        // Replaced, never written through: another name of the old file
        // keeps what it held.
        if (::unlink(native.constData()) != 0) {
            qCWarning(lcMediaEngine) << "cannot replace" << path << std::strerror(errno);
            return nullptr;
        }
    }
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        qCWarning(lcMediaEngine) << "cannot create" << path << std::strerror(errno);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "w+");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    // Every block is one write of its own, so a failing one is seen at once.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

/*
 * Takes commands from the GUI thread and runs them one at a time as jobs on the engine thread. A
 * command stores its path, kind and channel request under m_commandLock, raises m_jobNumber and
 * wakes m_wake. run() copies these into a JobTicket, empties the path slot and runs a record or
 * play job. The job compares its ticket number with m_jobNumber to learn that a newer command has
 * replaced it. Results go back as text lines through sigMessageData.
 */
#include "mediaengine/soundcardctl.h"

#include "mediaengine/mediaengine_log.h"
#include "mediaengine/recordwritetherad.h"
#include "pcm/wav_format.h"
#include "storage/usb_disk.h"

#include <QFile>

#include <chrono>

extern "C" {
#include <libavutil/mem.h>
}

SoundCardCtl::SoundCardCtl(QObject* parent)
    : QThread(parent)
    , m_freeSpace([](const QByteArray& folder) { return comCon::UdiskSize(folder.constData()); })
    , m_recordingLimit(WAV_DATA_LIMIT)
    , m_writerThread(QStringLiteral("mediaWriter"))
    , m_writer(new RecordWriteTherad)
{
    setObjectName(QStringLiteral("mediaEngine"));
    // The writer thread runs for the whole life of the engine, not once per recording.
    m_writerThread.start(m_writer);
}

SoundCardCtl::~SoundCardCtl()
{
    // finish() joins the engine thread first, so no job can still be using the block or the
    // converted samples when they are freed below.
    finish();
    // The device block and the converted samples outlive the jobs; the rest
    // went with each job.
    av_freep(&m_block);
    av_freep(&m_rated[0]);
}

void SoundCardCtl::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_commandLock);
        // Setting the flag under the lock before the notify means a waiter that has just tested
        // its predicate cannot sleep through the end.
        m_finishing = true;
    }
    m_wake.notify_all();
    // The running job sees m_finishing through stopRequested and ends; the writer thread is
    // stopped only after this join.
    wait();
    m_writerThread.stop();
    m_writer = nullptr;
}

void SoundCardCtl::setFreeSpaceQuery(FreeSpaceQuery query)
{
    const std::lock_guard<std::mutex> lock(m_commandLock);
    m_freeSpace = std::move(query);
}

void SoundCardCtl::setRecordingLimit(quint64 bytes)
{
    // The value is clamped, so asking for more than WAV_DATA_LIMIT keeps WAV_DATA_LIMIT.
    m_recordingLimit = qMin(bytes, WAV_DATA_LIMIT);
}

// ---- Commands (GUI thread) ----

int SoundCardCtl::play(const QString& path, int channels)
{
    const std::lock_guard<std::mutex> lock(m_commandLock);
    // A missing file returns before acceptCommand, so the running job is left alone.
    if (!QFile::exists(path))
        return -1;
    acceptCommand(path, channels, Play);
    return 1;
}

int SoundCardCtl::record(const QString& path, int channels)
{
    const std::lock_guard<std::mutex> lock(m_commandLock);
    qCDebug(lcMediaEngine).noquote() << QString(64, QLatin1Char('=')) + QStringLiteral("SoundCardCtl::record") << path
                               << channels;
    acceptCommand(path, channels, Record);
    return 0;
}

void SoundCardCtl::acceptCommand(const QString& path, int channels, JobKind kind)
{
    // Requests left over from the previous job are cleared; m_startPending lets stop() end this
    // job before run() picks it up.
    m_pauseRequest = false;
    m_stopRequest = false;
    m_startPending = true;
    m_path = path;
    // Only the low 8 bits are kept: 258 becomes 2.
    m_channelRequest = channels & 0xff;
    m_jobKind = kind;
    // The job running or still starting sees that it is no longer the
    // newest and ends, a playback with its stop fade.
    ++m_jobNumber;
    m_wake.notify_all();
}

bool SoundCardCtl::seek(int seconds)
{
    // There is no lock here, only atomics. With no job running nothing is stored, so a request
    // cannot carry over to a later job.
    const bool busy = m_busy;
    if (busy)
        m_seekTarget = seconds;
    return busy;
}

bool SoundCardCtl::setPause(bool pause)
{
    qCDebug(lcMediaEngine) << "SoundCardCtl::setPause" << pause;
    const bool busy = m_busy;
    if (busy)
        m_pauseRequest = pause;
    return busy;
}

bool SoundCardCtl::stop()
{
    if (!m_busy && !m_startPending)
        return false;
    m_stopRequest = true;
    return true;
}

// ---- Run loop (engine thread) ----

QString SoundCardCtl::getPath(JobTicket* ticket)
{
    ticket->path = m_path;
    ticket->channels = m_channelRequest;
    ticket->number = m_jobNumber;
    // An empty slot marks the command as taken, so run() goes idle after this job.
    m_path.clear();
    return ticket->path;
}

bool SoundCardCtl::stopRequested(const JobTicket& job) const
{
    return m_stopRequest || m_finishing || !isCurrent(job);
}

void SoundCardCtl::clearRequests(const JobTicket& job)
{
    const std::lock_guard<std::mutex> lock(m_commandLock);
    // A newer command's stop or pause is kept, not cleared by the old job's end.
    if (isCurrent(job)) {
        m_pauseRequest = false;
        m_stopRequest = false;
    }
}

void SoundCardCtl::jobStarted(const JobTicket& job)
{
    const std::lock_guard<std::mutex> lock(m_commandLock);
    m_busy = true;
    if (isCurrent(job))
        m_startPending = false;
}

void SoundCardCtl::sleepUnlessFinishing(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_commandLock);
    // The predicate looks only at m_finishing, so a wake from a command goes back to sleep for the
    // rest of the time.
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return bool(m_finishing); });
}

void SoundCardCtl::run()
{
    for (;;) {
        // Between jobs seek() and setPause() find the engine not busy and refuse.
        m_busy = false;
        JobTicket job;
        int kind = Idle;
        {
            std::unique_lock<std::mutex> lock(m_commandLock);
            if (m_finishing)
                break;
            if (m_jobKind == Idle || m_path.isEmpty()) {
                // A job kind whose path was taken has had its job.
                m_jobKind = Idle;
                // A command and the end both change what the wait looks at
                // under this lock and then wake it, so an idle engine sleeps
                // until one comes.
                m_wake.wait(lock, [this] { return m_finishing || !m_path.isEmpty(); });
                continue;
            }
            kind = m_jobKind;
            getPath(&job);
        }
        if (kind == Record)
            recordJob(job);
        else
            playJob(job);
        // A job that could not start is no longer pending.
        const std::lock_guard<std::mutex> lock(m_commandLock);
        // A job that failed before jobStarted would otherwise leave stop() reporting a pending
        // start.
        if (isCurrent(job))
            m_startPending = false;
    }
    m_busy = false;
}

// ---- Media status lines ----

void SoundCardCtl::emitInfo(const QStringList& items)
{
    QString line = QStringLiteral("MP3_INFO");
    for (const QString& item : items)
        line += QLatin1Char(':') + item;
    // For example, {"/a.wav","48000","8"} gives "MP3_INFO:/a.wav:48000:8".
    emit sigMessageData(line);
}

void SoundCardCtl::emitTotalTime(int seconds)
{
    emit sigMessageData(QStringLiteral("TOTAL_TIME:%1").arg(seconds));
}

void SoundCardCtl::emitCurrentTime(int seconds)
{
    // m_lastSecond carries over between jobs, so a new job whose first second equals the last one
    // sent emits nothing for it.
    if (seconds == m_lastSecond)
        return;
    m_lastSecond = seconds;
    emit sigMessageData(QStringLiteral("CURRENT_TIME:%1").arg(seconds));
}

void SoundCardCtl::emitPlayStatus(int code)
{
    const char* status = nullptr;
    switch (code) {
    case 0: status = "STOP"; break;
    case 1: status = "PLAY"; break;
    case 2: status = "PAUSE"; break;
    case -1: status = "ERROR"; break;
    case -2: status = "END"; break;
    // Codes outside the table, such as 3, emit nothing.
    default: return;
    }
    emit sigMessageData(QStringLiteral("PLAY_STATUS:%1").arg(QLatin1String(status)));
}

void SoundCardCtl::emitError(const QString& job)
{
    // For example, emitError("RECORD") sends "RECORD_STATUS:ERROR".
    emit sigMessageData(job + QStringLiteral("_STATUS:%1").arg(QStringLiteral("ERROR")));
}

void SoundCardCtl::emitPlayEnd(const QString& job)
{
    emit sigMessageData(job + QStringLiteral("_STATUS:%1").arg(QStringLiteral("END")));
}

void SoundCardCtl::emitRecordSize()
{
    emit sigMessageData(QStringLiteral("RECORD_SIZE_STATUS:%1").arg(QStringLiteral("ERROR")));
}

#include "devices/audio/tqrecorddata.h"

#include "core/failure_run.h"
#include "core/platform.h"
#include "devices/audio/audio_log.h"
#include "devices/audio/dspthread.h"
#include "devices/audio/spectrumanalyser.h"

#include <algorithm>
#include <chrono>
#include <cstring>

static_assert(TQRecordData::WindowFrames == SpectrumAnalyserThread::SampleCount,
              "the pending samples keep the analyser's window");

TQRecordData::TQRecordData(QObject* parent)
    : QThread(parent)
    , m_analyser(new SpectrumAnalyser(this))
    , m_levelWorker(std::make_unique<DspThread>())
    // Allocated once: a queued level decode or analysis pass may still be
    // reading them when a capture run ends and the next one starts.
    , m_block(BlockBytes, '\0')
    , m_levelBlock(BlockBytes, '\0')
    // Room for one window and a block: samples older than a window are never
    // analysed, so they are dropped as new ones arrive.
    , m_pending(2 * WindowBytes + BlockBytes, '\0')
{
    connect(m_analyser, &SpectrumAnalyser::spectrumChanged, this, &TQRecordData::spectrumChanged);
}

TQRecordData::~TQRecordData()
{
    finish();
}

bool TQRecordData::recordSound()
{
    setStopped(false);
    return true;
}

void TQRecordData::stop()
{
    setStopped(true);
}

void TQRecordData::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_wakeLock);
        m_finishing = true;
        m_stopped = true;
    }
    m_wake.notify_all();
    wait();
    // The worker may still be decoding the last block, which lives here.
    m_levelWorker.reset();
}

void TQRecordData::setStopped(bool stopped)
{
    {
        const std::lock_guard<std::mutex> lock(m_wakeLock);
        m_stopped = stopped;
    }
    m_wake.notify_all();
}

void TQRecordData::onWriteRecData(bool state)
{
    m_export = state;
}

void TQRecordData::setSpectrumWanted(bool wanted)
{
    m_spectrumWanted = wanted;
}

void TQRecordData::getData(const unsigned* frames, unsigned* stereo, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        stereo[2 * i] = frames[8 * i];
        stereo[2 * i + 1] = frames[8 * i + 1];
    }
}

void TQRecordData::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait(lock, [this] { return m_finishing || !m_stopped; });
            if (m_finishing)
                return;
        }
        record();
        setStopped(true);
    }
}

void TQRecordData::pause(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return bool(m_stopped); });
}

bool TQRecordData::openDevice(pcm_container* pcm)
{
    // A missing device is reported once, not at every retry.
    bool reported = false;
    while (!m_stopped) {
        if (openCapture(pcm, Platform::captureDevice(), reported))
            return true;
        reported = true;
        m_levelWorker->clearLevels();
        pause(m_retryMs);
    }
    return false;
}

void TQRecordData::record()
{
    pcm_container pcm;
    if (openDevice(&pcm)) {
        m_pendingBegin = m_pendingEnd = m_exportBegin = 0;
        m_passCounter = 0;

        // Reads that bring nothing (the stream's writer has gone) are a run
        // of failures: said once, waited out like a missing device with the
        // meters empty, and the stream's return says how long it was away.
        FailureRun emptyReads;
        while (!m_stopped) {
            markUnfilled();
            const long frames = read_pcm_data_R(&pcm, reinterpret_cast<unsigned char*>(m_block.data()),
                                                DspThread::BlockFrames);
            if (frames < 0) {
                qCWarning(lcAudio) << "capture read failed:" << snd_strerror(int(frames))
                                     << "- reopening";
                closeCapture(&pcm);
                if (!openDevice(&pcm))
                    break;
                continue;
            }
            if (frames == 0 || stillUnfilled()) {
                if (emptyReads.failed())
                    qCWarning(lcAudio) << "capture: the stream gives nothing; retrying every" << m_retryMs.load()
                                         << "ms";
                m_levelWorker->clearLevels();
                pause(m_retryMs);
                continue;
            }
            if (emptyReads.inRun())
                qCInfo(lcAudio) << "capture: the stream is back after" << emptyReads.succeeded() << "empty reads";
            handleBlock(frames);
        }
        if (pcm.handle)
            snd_pcm_drain(pcm.handle);
        closeCapture(&pcm);
    }
    emit recordStop(0);
}

// A source can report a block read without having filled it: ALSA's file
// plugin does when its stream has no writer any more, or a plain file is at
// its end. Before each read the block's first frame gets a word in every
// slot that no stream carries in all of them at once; still there after the
// read, nothing arrived.
namespace {
constexpr quint32 UnfilledMark = 0xAD21565Au;
} // namespace

void TQRecordData::markUnfilled()
{
    auto* words = reinterpret_cast<quint32*>(m_block.data());
    std::fill(words, words + DspThread::FrameBytes / 4, UnfilledMark);
}

bool TQRecordData::stillUnfilled() const
{
    const auto* words = reinterpret_cast<const quint32*>(m_block.constData());
    return std::all_of(words, words + DspThread::FrameBytes / 4, [](quint32 word) { return word == UnfilledMark; });
}

void TQRecordData::handleBlock(long frames)
{
    DspThread* worker = m_levelWorker.get();
    if (worker->isReady()) {
        std::memcpy(m_levelBlock.data(), m_block.constData(), size_t(frames) * DspThread::FrameBytes);
        worker->calculate(reinterpret_cast<unsigned char*>(m_levelBlock.data()), int(frames));
    }

    appendAnalysisSamples(frames);
    if (!m_analyser->isReady())
        return;
    countPass();
    if (m_spectrumWanted)
        startAnalysisPass();
    else
        m_exportBegin = m_pendingEnd;   // the samples stay pending for the window
}

void TQRecordData::appendAnalysisSamples(long frames)
{
    const int bytes = int(frames) * 8;
    if (m_pendingEnd + bytes > m_pending.size()) {
        // Keep what is pending (a window at most) at the front and go on
        // from there.
        const int shift = m_pendingBegin;
        std::memmove(m_pending.data(), m_pending.constData() + shift, size_t(m_pendingEnd - shift));
        m_pendingBegin -= shift;
        m_pendingEnd -= shift;
        m_exportBegin -= shift;
    }
    getData(reinterpret_cast<const unsigned*>(m_block.constData()),
            reinterpret_cast<unsigned*>(m_pending.data() + m_pendingEnd), unsigned(frames));
    m_pendingEnd += bytes;
    m_pendingBegin = qMax(m_pendingBegin, m_pendingEnd - WindowBytes);
    m_exportBegin = qMax(m_exportBegin, m_pendingBegin);
}

// Above 100: the export goes out on every 102nd pass, with the samples that
// arrived since the pass before it.
void TQRecordData::countPass()
{
    if (m_passCounter > ExportPasses - 2) {
        m_passCounter = 0;
        if (m_export)
            emit sigSpecData(QByteArray(m_pending.constData() + m_exportBegin, m_pendingEnd - m_exportBegin));
    } else {
        ++m_passCounter;
    }
}

void TQRecordData::startAnalysisPass()
{
    m_analyser->append(reinterpret_cast<const unsigned char*>(m_pending.constData() + m_pendingBegin),
                       unsigned(m_pendingEnd - m_pendingBegin) / 8);
    m_pendingBegin = m_pendingEnd = m_exportBegin = 0;
    m_analyser->calculate(48000);
}

#include "devices/tqrecorddata.h"

#include "core/platform.h"
#include "devices/devices_log.h"
#include "devices/dspthread.h"
#include "devices/spectrumanalyser.h"

#include <cstring>

TQRecordData::TQRecordData(QObject* parent)
    : QThread(parent)
    , m_analyser(new SpectrumAnalyser(this))
    , m_levelWorker(std::make_unique<DspThread>())
    // Allocated once: a queued level decode or analysis pass may still be
    // reading them when a capture run ends and the next one starts.
    , m_block(BlockBytes, '\0')
    , m_levelBlock(BlockBytes, '\0')
    , m_window(WindowBytes, '\0')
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
    m_stopped = false;
    return true;
}

void TQRecordData::stop()
{
    m_stopped = true;
}

void TQRecordData::finish()
{
    m_finishing = true;
    m_stopped = true;
    wait();
    // The worker may still be decoding the last block, which lives here.
    m_levelWorker.reset();
}

void TQRecordData::onWriteRecData(bool state)
{
    m_export = state;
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
    while (!m_finishing) {
        if (m_stopped) {
            QThread::usleep(100);
            continue;
        }
        record();
        m_stopped = true;
    }
}

void TQRecordData::pause(int milliseconds) const
{
    for (int waited = 0; waited < milliseconds && !m_stopped; waited += 10)
        QThread::msleep(unsigned(qMin(10, milliseconds - waited)));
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
        m_pendingBegin = m_pendingEnd = 0;
        m_passCounter = 0;

        while (!m_stopped) {
            const long frames = read_pcm_data_R(&pcm, reinterpret_cast<unsigned char*>(m_block.data()),
                                                DspThread::BlockFrames);
            if (frames < 0) {
                qCWarning(lcDevices) << "capture read failed:" << snd_strerror(int(frames))
                                     << "- reopening";
                closeCapture(&pcm);
                if (!openDevice(&pcm))
                    break;
                continue;
            }
            handleBlock(frames);
        }
        if (pcm.handle)
            snd_pcm_drain(pcm.handle);
        closeCapture(&pcm);
    }
    emit recordStop(0);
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

    // Above 100: the export goes out on every 102nd pass.
    if (m_passCounter > ExportPasses - 2) {
        m_passCounter = 0;
        if (m_export)
            emit sigSpecData(QByteArray(m_pending.constData() + m_pendingBegin,
                                        m_pendingEnd - m_pendingBegin));
    } else {
        ++m_passCounter;
    }
    startAnalysisPass();
}

void TQRecordData::appendAnalysisSamples(long frames)
{
    const int bytes = int(frames) * 8;
    if (m_pendingEnd + bytes > m_pending.size()) {
        // Keep the newest window's worth at the front and go on from there.
        const int keep = qMin(m_pendingEnd - m_pendingBegin, WindowBytes);
        std::memmove(m_pending.data(), m_pending.constData() + m_pendingEnd - keep, size_t(keep));
        m_pendingBegin = 0;
        m_pendingEnd = keep;
    }
    getData(reinterpret_cast<const unsigned*>(m_block.constData()),
            reinterpret_cast<unsigned*>(m_pending.data() + m_pendingEnd), unsigned(frames));
    m_pendingEnd += bytes;
    m_pendingBegin = qMax(m_pendingBegin, m_pendingEnd - WindowBytes);
}

void TQRecordData::startAnalysisPass()
{
    const int pending = m_pendingEnd - m_pendingBegin;
    char* window = m_window.data();
    // Slide the window by the new samples and put them at its end.
    std::memmove(window, window + pending, size_t(WindowBytes - pending));
    std::memcpy(window + WindowBytes - pending, m_pending.constData() + m_pendingBegin, size_t(pending));
    m_pendingBegin = m_pendingEnd = 0;
    m_analyser->calculate(reinterpret_cast<unsigned char*>(window), 2, 32, 48000);
}

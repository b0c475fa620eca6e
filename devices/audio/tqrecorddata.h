#pragma once

// The capture thread of the DSP meter stream: reads 512-frame blocks of the
// 8-slot stream from the platform's capture device, hands each block to its
// level worker when that is free, hands slots 0-1 to the analyser, which
// keeps their newest 32768 frames, and, while the spectrum export is on, sends
// the raw analysis samples of every 102nd pass to the export.
//
// It never waits for its consumers: a busy level worker skips the block, and
// while the analyser is busy the samples wait (one window at most).
//
// A spectrum nobody can see is not computed: while setSpectrumWanted(false)
// holds, every block the analyser is free for still counts as a pass (the
// export keeps its cadence and its contents), but the analyser gets no samples
// and no transform runs. The samples wait instead, so the first pass once the
// spectrum is wanted again sees the newest window.

#include "devices/audio/alsa_capture.h"
#include "core/frequencyspectrum.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class DspThread;
class SpectrumAnalyser;

class TQRecordData : public QThread {
    Q_OBJECT
public:
    static constexpr int WindowFrames = 32768;
    static constexpr int WindowBytes = WindowFrames * 8;    // two 32-bit samples a frame
    static constexpr int ExportPasses = 102;
    static constexpr int BlockBytes = 512 * 32;     // the period the set-up insists on

    explicit TQRecordData(QObject* parent = nullptr);
    ~TQRecordData() override;                       // finish()

    // Starts a capture run (the thread must be running); always true.
    bool recordSound();
    // Ends the capture run after its current block.
    void stop();
    // Ends the thread for good and joins it and the level worker's thread.
    void finish();

    // Time between attempts to open a capture device that failed.
    void setRetryInterval(int milliseconds) { m_retryMs = milliseconds; }

    bool isSpectrumWanted() const { return m_spectrumWanted; }
    DspThread* levelWorker() const { return m_levelWorker.get(); }
    SpectrumAnalyser* analyser() const { return m_analyser; }

    // Copies slots 0 and 1 of count 8-slot frames into consecutive pairs.
    static void getData(const unsigned* frames, unsigned* stereo, unsigned count);

public slots:
    void onWriteRecData(bool state);
    // Whether a page that shows the spectrum is in front; on at construction.
    void setSpectrumWanted(bool wanted);

signals:
    void spectrumChanged(const FrequencySpectrum& spectrum);
    void sigSpecData(const QByteArray& samples);
    void recordStop(int code);
    // Never emitted: the capture thread feeds its own level worker.
    void sigLevelHandle(quint8* buf, int num);

protected:
    void run() override;

private:
    void record();
    bool openDevice(pcm_container* pcm);
    // Marks the block before a read, to tell afterwards whether the read
    // filled it.
    void markUnfilled();
    bool stillUnfilled() const;
    void handleBlock(long frames);
    void appendAnalysisSamples(long frames);
    void countPass();
    void startAnalysisPass();
    // Sleeps until the time is up or the capture run is stopped.
    void pause(int milliseconds);
    // Changes the stop flag under the wake lock and wakes the capture thread.
    void setStopped(bool stopped);

    // Written by any thread under m_wakeLock, which a waiting capture thread
    // holds; the capture run reads m_stopped once a block without it.
    std::atomic<bool> m_stopped{true};
    std::atomic<bool> m_finishing{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;                 // a run flag changed
    // Written by the GUI thread, read by the capture thread.
    std::atomic<bool> m_export{false};
    std::atomic<bool> m_spectrumWanted{true};
    std::atomic<int> m_retryMs{1000};
    SpectrumAnalyser* m_analyser;                   // child, lives in the creator's thread
    std::unique_ptr<DspThread> m_levelWorker;

    // Written by the capture thread only; the level block is read by the
    // level worker while it is busy.
    QByteArray m_block;
    QByteArray m_levelBlock;
    // Analysis bytes not yet in the window, the newest window's worth at
    // most; those from m_exportBegin on arrived since the last pass.
    QByteArray m_pending;
    int m_pendingBegin = 0;
    int m_pendingEnd = 0;
    int m_exportBegin = 0;
    int m_passCounter = 0;
};

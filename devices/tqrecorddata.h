#pragma once

// The capture thread of the DSP meter stream: reads 512-frame blocks of the
// 8-slot stream from the platform's capture device, hands each block to its
// level worker when that is free, slides slots 0-1 into the analyser's
// window of 32768 stereo frames and, while the spectrum export is on, sends
// the raw analysis samples of every 102nd pass to the export.
//
// It never waits for its consumers: a busy level worker skips the block, and
// while the analyser is busy the samples wait (one window at most).

#include "devices/alsa_capture.h"
#include "devices/frequencyspectrum.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <memory>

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

    DspThread* levelWorker() const { return m_levelWorker.get(); }
    SpectrumAnalyser* analyser() const { return m_analyser; }

    // Copies slots 0 and 1 of count 8-slot frames into consecutive pairs.
    static void getData(const unsigned* frames, unsigned* stereo, unsigned count);

public slots:
    void onWriteRecData(bool state);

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
    void handleBlock(long frames);
    void appendAnalysisSamples(long frames);
    void startAnalysisPass();
    void pause(int milliseconds) const;

    std::atomic<bool> m_stopped{true};
    std::atomic<bool> m_finishing{false};
    std::atomic<bool> m_export{false};
    std::atomic<int> m_retryMs{1000};
    SpectrumAnalyser* m_analyser;                   // child, lives in the creator's thread
    std::unique_ptr<DspThread> m_levelWorker;

    // Written by the capture thread only; the level block and the window are
    // read by their consumer while it is busy.
    QByteArray m_block;
    QByteArray m_levelBlock;
    QByteArray m_window;
    QByteArray m_pending;                           // analysis bytes since the last pass
    int m_pendingBegin = 0;
    int m_pendingEnd = 0;
    int m_passCounter = 0;
};

#pragma once

// The real-time analyser behind the analyser page and the EQ curve's overlay.
// The capture thread hands it stereo frames (two signed 32-bit little-endian
// samples each) as they arrive, which it mixes to mono once, into a ring of
// the newest 32768; a pass over that window runs in the analyser's own thread
// (the GUI thread) and ends with spectrumChanged().
//
// Handshake with the capture thread: it appends frames only while isReady(),
// and calculate() marks the analyser busy before the pass is queued; the
// analyser turns ready again only after the pass has read the ring and the
// spectrum has gone out.

#include "devices/audio/fftrealwrapper.h"
#include "devices/audio/mixedring.h"
#include "core/frequencyspectrum.h"

#include <QObject>
#include <QVector>

#include <array>
#include <atomic>

// 0: no window (every coefficient 1.0); 1: raised cosine scaled by 0.2.
// Any other value gives all-zero coefficients.
using WindowFunction = int;
constexpr WindowFunction NoWindow = 0;
constexpr WindowFunction ScaledHannWindow = 1;

// Despite its name this owns no thread: it computes in the thread it lives in.
class SpectrumAnalyserThread : public QObject {
    Q_OBJECT
public:
    static constexpr int SampleCount = FFTRealWrapper::Points;
    static constexpr int FirstBin = 12;             // below ~17.6 Hz nothing is shown
    static constexpr int LastBin = SampleCount / 2;

    explicit SpectrumAnalyserThread(QObject* parent = nullptr);

    // Mixes count stereo frames onto the newest end of the window the next
    // pass reads (see MixedRing::append).
    void appendFrames(const quint8* frames, int count) { m_signal.append(frames, count); }

public slots:
    void setWindowFunction(WindowFunction type);
    // One pass over the newest SampleCount frames appended.
    void calculateSpectrumOfAppended(int inputFrequency);
    // One pass over SampleCount stereo frames at ptr, which replace the
    // window. The buffer is always read as two 32-bit samples per frame;
    // bytesPerSample is not used.
    void calculateSpectrum(quint8* ptr, int inputFrequency, int bytesPerSample);

signals:
    void calculationComplete(const FrequencySpectrum& spectrum);

private:
    void calculateWindow();
    void amplitudesFromBins(int inputFrequency);

    // The amplitudes are worked out a block of bins at a time.
    static constexpr int Block = 512;
    static constexpr int Blocks = (LastBin + 1 - FirstBin + Block - 1) / Block;

    FFTRealWrapper m_fft;
    // Appended to by appendFrames() in whatever thread feeds the analyser,
    // read by a pass; SpectrumAnalyser's handshake keeps the two apart.
    MixedRing m_signal{SampleCount};
    WindowFunction m_windowFunction = ScaledHannWindow;
    QVector<float> m_window;
    FrequencySpectrum m_spectrum;
    int m_frequenciesRate = 0;                      // rate the elements' frequencies are for
    quint64 m_frequencyStamp = 0;                   // names those frequencies to the readers
    // By block: every element's amplitude 0 and clipped false, and its
    // levels the same, as the spectrum is made, so a block silent again
    // needs no writing.
    std::array<bool, Blocks> m_blockSilent;
};

class SpectrumAnalyser : public QObject {
    Q_OBJECT
public:
    explicit SpectrumAnalyser(QObject* parent = nullptr);

    // Only while isReady(), from the one thread that feeds the analyser:
    // mixes count stereo frames onto the newest end of the window.
    void append(const unsigned char* frames, unsigned count);
    // Marks the analyser busy and queues one pass over the newest
    // SampleCount frames appended.
    void calculate(unsigned rate);
    // The same over a whole window of SampleCount stereo frames at buffer,
    // mixed before this returns (channels and bitsPerSample are not used).
    void calculate(unsigned char* buffer, unsigned channels, unsigned bitsPerSample,
                   unsigned rate);
    bool isReady() const { return m_state.load(std::memory_order_acquire) == Idle; }
    // A pass under way completes without announcing its spectrum.
    void cancelCalculation();
    void setWindowFunction(WindowFunction type);

signals:
    void spectrumChanged(const FrequencySpectrum& spectrum);

private slots:
    void calculationComplete(const FrequencySpectrum& spectrum);

private:
    enum State { Idle = 0, Busy = 1, Cancelled = 2 };

    // Lives in this object's thread. Its ring is written by the feeding
    // thread through append() while Idle and read by the pass while Busy;
    // the release and acquire of m_state order the two.
    SpectrumAnalyserThread* m_thread;
    std::atomic<int> m_state{Idle};
};

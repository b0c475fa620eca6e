#include "devices/audio/spectrumanalyser.h"

#include "devices/audio/device_metatypes.h"

#include <cmath>
#include <cstdint>
#include <algorithm>

namespace {

// A natural logarithm in single precision written so the compiler can run it
// over a whole array in vector registers (the library's logf cannot be).
// Splits x into mantissa m and exponent and takes ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), |s| < 0.172, as the series 2 (s + s^3/3 + s^5/5 +
// s^7/7): a short chain of operations, within 2e-7 of ln x for every
// positive normal x. Zero and denormals give large negative values, which
// the amplitude law clamps to 0.
inline float vectorLog(float x)
{
    const std::int32_t bits = __builtin_bit_cast(std::int32_t, x);
    const std::int32_t mantissa = bits & 0x007fffff;
    // Branch-free, so the loop stays vectorised: a mantissa below sqrt(0.5)
    // (as a fraction of [0.5, 1)) is doubled and the exponent lowered.
    const std::int32_t small = mantissa < 0x3504f3 ? 1 : 0;
    const float exponent = float(((bits >> 23) & 0xff) - 126 - small);
    // mantissa in [0.5, 1), or doubled into [1, sqrt(2))
    const float m = __builtin_bit_cast(float, mantissa | ((0x7e + small) << 23));
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    float y = 1.0f / 7.0f;
    y = y * s2 + 1.0f / 5.0f;
    y = y * s2 + 1.0f / 3.0f;
    y = y * s2 * (2.0f * s);
    // ln 2 in two parts, the first exact in a few bits, so the exponent's
    // share loses nothing.
    return (2.0f * s + (y - 2.12194440e-4f * exponent)) + 0.693359375f * exponent;
}

} // namespace

SpectrumAnalyserThread::SpectrumAnalyserThread(QObject* parent)
    : QObject(parent)
    , m_window(SampleCount)
    , m_spectrum(SampleCount)
{
    m_blockSilent.fill(true);
    calculateWindow();
}

void SpectrumAnalyserThread::setWindowFunction(WindowFunction type)
{
    m_windowFunction = type;
    calculateWindow();
}

void SpectrumAnalyserThread::calculateWindow()
{
    for (int i = 0; i < SampleCount; ++i) {
        double coefficient = 0.0;
        if (m_windowFunction == NoWindow)
            coefficient = 1.0;
        else if (m_windowFunction == ScaledHannWindow)
            // 0.2, not the 0.5 of the plain Hann window: the analyser's
            // amplitude scale was set with coefficients from 0 to 0.4.
            coefficient = 0.2 * (1.0 - std::cos(2.0 * M_PI * i / (SampleCount - 1)));
        m_window[i] = float(coefficient);
    }
}

void SpectrumAnalyserThread::calculateSpectrum(quint8* ptr, int inputFrequency, int)
{
    m_signal.append(ptr, SampleCount);
    calculateSpectrumOfAppended(inputFrequency);
}

void SpectrumAnalyserThread::calculateSpectrumOfAppended(int inputFrequency)
{
    m_signal.weighted(m_window.constData(), m_fft.input());
    m_fft.transform();
    amplitudesFromBins(inputFrequency);
    emit calculationComplete(m_spectrum);
}

// amplitude = 0.108 x ln(|bin|) = 0.054 x ln(|bin|^2), clipped above 1 and
// floored at 0; read straight from the transform's bins. A block of bins at
// a time, so its levels stay in the nearest cache from one step to the next;
// the levels and the amplitudes are each a loop over contiguous arrays:
// vectorised.
//
// A bin below 1 in |bin|^2 has a negative logarithm, so amplitude 0 and no
// clipping. A block with every bin below it (silence, and most of the bins
// of a few tones or of quiet music) skips the logarithm; its elements are
// written only when the block was not all zero after the pass before.
//
// Each amplitude and clipped flag also goes into the spectrum's compact
// levels, which the bars' fold reads right after, still in the cache.
void SpectrumAnalyserThread::amplitudesFromBins(int inputFrequency)
{
    FrequencySpectrum::Element* elements = m_spectrum.data();
    float* const levelAmplitudes = m_spectrum.levelAmplitudes();
    unsigned char* const levelClipped = m_spectrum.levelClipped();
    if (inputFrequency != m_frequenciesRate) {      // the bins' frequencies stay put
        const double binWidth = double(inputFrequency) / SampleCount;
        for (int i = FirstBin; i <= LastBin; ++i)
            elements[i].frequency = i * binWidth;
        m_frequenciesRate = inputFrequency;
        m_frequencyStamp = FrequencySpectrum::newFrequencyStamp();
    }
    const std::complex<float>* bins = m_fft.bins();
    float level[Block];
    bool clipped[Block];
    for (int block = 0; block < Blocks; ++block) {
        const int first = FirstBin + block * Block;
        const int count = std::min(Block, LastBin + 1 - first);
        const std::complex<float>* from = bins + first;
        const bool last = first + count - 1 == LastBin;
        const int complexCount = last ? count - 1 : count;
        int audible = 0;
        for (int i = 0; i < complexCount; ++i) {
            level[i] = from[i].real() * from[i].real() + from[i].imag() * from[i].imag();
            audible |= level[i] >= 1.0f ? 1 : 0;
        }
        if (last) {
            level[count - 1] = bins[LastBin].real() * bins[LastBin].real();   // no imaginary part
            audible |= level[count - 1] >= 1.0f ? 1 : 0;
        }
        FrequencySpectrum::Element* out = elements + first;
        float* const outAmplitude = levelAmplitudes + first;
        unsigned char* const outClipped = levelClipped + first;
        if (!audible) {
            if (!m_blockSilent[block]) {
                for (int i = 0; i < count; ++i) {
                    out[i].clipped = false;
                    out[i].amplitude = 0.0;
                }
                std::fill(outAmplitude, outAmplitude + count, 0.0f);
                std::fill(outClipped, outClipped + count, 0);
                m_blockSilent[block] = true;
            }
            continue;
        }
        m_blockSilent[block] = false;
        for (int i = 0; i < count; ++i) {
            const float amplitude = 0.054f * vectorLog(level[i]);
            clipped[i] = amplitude > 1.0f;
            level[i] = std::min(std::max(amplitude, 0.0f), 1.0f);
        }
        for (int i = 0; i < count; ++i) {
            out[i].clipped = clipped[i];
            out[i].amplitude = level[i];
        }
        std::copy(level, level + count, outAmplitude);
        std::copy(clipped, clipped + count, outClipped);
    }
    // The elements past the last bin are never written: the bars' fold
    // stops at them, and reads the levels in place of the elements below.
    m_spectrum.setZeroFrom(LastBin + 1);
    m_spectrum.vouchForLevels(m_frequencyStamp);
}

SpectrumAnalyser::SpectrumAnalyser(QObject* parent)
    : QObject(parent)
    , m_thread(new SpectrumAnalyserThread(this))
{
    registerDeviceMessageTypes();
    if (!connect(m_thread, &SpectrumAnalyserThread::calculationComplete,
                 this, &SpectrumAnalyser::calculationComplete))
        qFatal("CHECKED_CONNECT failed");
}

void SpectrumAnalyser::append(const unsigned char* frames, unsigned count)
{
    m_thread->appendFrames(frames, int(count));
}

void SpectrumAnalyser::calculate(unsigned rate)
{
    m_state.store(Busy, std::memory_order_release);
    SpectrumAnalyserThread* worker = m_thread;
    QMetaObject::invokeMethod(m_thread, [worker, rate] { worker->calculateSpectrumOfAppended(int(rate)); },
                              Qt::AutoConnection);
}

void SpectrumAnalyser::calculate(unsigned char* buffer, unsigned, unsigned, unsigned rate)
{
    append(buffer, SpectrumAnalyserThread::SampleCount);
    calculate(rate);
}

void SpectrumAnalyser::cancelCalculation()
{
    int busy = Busy;
    m_state.compare_exchange_strong(busy, Cancelled, std::memory_order_acq_rel);
}

void SpectrumAnalyser::setWindowFunction(WindowFunction type)
{
    SpectrumAnalyserThread* worker = m_thread;
    QMetaObject::invokeMethod(m_thread, [worker, type] { worker->setWindowFunction(type); },
                              Qt::AutoConnection);
}

void SpectrumAnalyser::calculationComplete(const FrequencySpectrum& spectrum)
{
    if (m_state.load(std::memory_order_acquire) == Busy)
        emit spectrumChanged(spectrum);
    // Ready again only now: the pass has finished with the capture window.
    m_state.store(Idle, std::memory_order_release);
}

#include "devices/spectrumanalyser.h"

#include "devices/device_metatypes.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <algorithm>

namespace {

// A natural logarithm in single precision written so the compiler can run it
// over a whole array in vector registers (the library's logf cannot be).
// Splits x into mantissa and exponent and evaluates a minimax polynomial on
// the mantissa; accurate to about one unit in the last place for every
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
    // mantissa in [0.5, 1), or doubled into [1, sqrt(2)), minus 1
    const float m = __builtin_bit_cast(float, mantissa | ((0x7e + small) << 23)) - 1.0f;
    const float z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    y += -2.12194440e-4f * exponent;
    y += -0.5f * z;
    return m + y + 0.693359375f * exponent;
}

} // namespace

SpectrumAnalyserThread::SpectrumAnalyserThread(QObject* parent)
    : QObject(parent)
    , m_window(SampleCount)
    , m_logPower(LastBin + 1)
    , m_spectrum(SampleCount)
{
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
    mixAndWindow(ptr);
    m_fft.transform();
    amplitudesFromBins(inputFrequency);
    emit calculationComplete(m_spectrum);
}

// Mono mix of both channels, scaled like pcmToReal_32, times the window: one
// pass over the samples straight into the transform's input.
void SpectrumAnalyserThread::mixAndWindow(const quint8* frames)
{
    constexpr double sampleScale = 1.0 / 2147483648.0;
    const float* window = m_window.constData();
    float* input = m_fft.input();
    for (int i = 0; i < SampleCount; ++i) {
        const double left = qFromLittleEndian<qint32>(frames + 8 * i) * sampleScale;
        const double right = qFromLittleEndian<qint32>(frames + 8 * i + 4) * sampleScale;
        input[i] = float(0.5 * (left + right)) * window[i];
    }
}

// amplitude = 0.108 x ln(|bin|) = 0.054 x ln(|bin|^2), clipped above 1 and
// floored at 0; read straight from the transform's bins.
void SpectrumAnalyserThread::amplitudesFromBins(int inputFrequency)
{
    const std::complex<float>* bins = m_fft.bins();
    float* logPower = m_logPower.data();
    for (int i = FirstBin; i < LastBin; ++i)
        logPower[i] = bins[i].real() * bins[i].real() + bins[i].imag() * bins[i].imag();
    logPower[LastBin] = bins[LastBin].real() * bins[LastBin].real();   // no imaginary part
    // Separate from the loop above, over one contiguous array: vectorised.
    for (int i = FirstBin; i <= LastBin; ++i)
        logPower[i] = vectorLog(logPower[i]);

    FrequencySpectrum::Element* elements = m_spectrum.data();
    if (inputFrequency != m_frequenciesRate) {      // the bins' frequencies stay put
        const double binWidth = double(inputFrequency) / SampleCount;
        for (int i = FirstBin; i <= LastBin; ++i)
            elements[i].frequency = i * binWidth;
        m_frequenciesRate = inputFrequency;
    }
    for (int i = FirstBin; i <= LastBin; ++i) {
        const double amplitude = 0.054f * logPower[i];
        FrequencySpectrum::Element& element = elements[i];
        element.clipped = amplitude > 1.0;
        element.amplitude = std::min(std::max(amplitude, 0.0), 1.0);
    }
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

void SpectrumAnalyser::calculate(unsigned char* buffer, unsigned channels,
                                 unsigned bitsPerSample, unsigned rate)
{
    m_state.store(Busy, std::memory_order_release);
    const int bytesPerSample = int(channels * bitsPerSample / 8);
    SpectrumAnalyserThread* worker = m_thread;
    QMetaObject::invokeMethod(m_thread, [worker, buffer, rate, bytesPerSample] {
        worker->calculateSpectrum(buffer, int(rate), bytesPerSample);
    }, Qt::AutoConnection);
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

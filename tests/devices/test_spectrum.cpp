// The analyser's pass against a double-precision reference, its signal mixed
// a block at a time against the whole window mixed at once, its handshake
// with a capture thread, the transform's two plans, and the folding of a
// spectrum into display bars.

#include "devices/audio/fftrealwrapper.h"
#include "devices/audio/mixedring.h"
#include "core/spectrograph.h"
#include "devices/audio/spectrumanalyser.h"

#include <QSignalSpy>
#include <QThread>
#include <QtEndian>
#include <QTest>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// Frames per analysis window; the tests below rely on N = 32768, so bin k lies at k × 48000 /
// 32768 Hz and bin 1024 is exactly 1500 Hz.
constexpr int N = SpectrumAnalyserThread::SampleCount;
constexpr int Rate = 48000;

// A window of N stereo frames, both channels carrying sample(i).
QByteArray stereoWindow(const std::function<qint32(int)>& sample)
{
    // Eight bytes per frame: a little-endian qint32 for the left channel, then one for the right.
    QByteArray window(N * 8, '\0');
    for (int i = 0; i < N; ++i) {
        qToLittleEndian<qint32>(sample(i), window.data() + 8 * i);
        qToLittleEndian<qint32>(sample(i), window.data() + 8 * i + 4);
    }
    return window;
}

QByteArray fullScaleSine(double frequency)
{
    return stereoWindow([frequency](int i) {
        // 2147483647 is qint32's maximum, so the peak reaches full scale without overflow.
        return qint32(std::lround(2147483647.0 * std::sin(2.0 * M_PI * frequency * i / Rate)));
    });
}

// The pass computed the slow way: mix and window in double, a double
// transform, the amplitude law on the exact magnitude.
QVector<double> referenceAmplitudes(const QByteArray& window, double windowScale)
{
    QVector<double> input(N);
    for (int i = 0; i < N; ++i) {
        // Samples are divided by 2^31, so full scale maps to just under 1.0.
        const double left = qFromLittleEndian<qint32>(window.constData() + 8 * i) / 2147483648.0;
        const double right = qFromLittleEndian<qint32>(window.constData() + 8 * i + 4) / 2147483648.0;
        // Hann shape scaled by windowScale; with 0.2 the coefficient peaks at 0.4 and averages
        // 0.2. A windowScale of 0 selects no window, coefficient 1.
        const double coefficient = windowScale * (1.0 - std::cos(2.0 * M_PI * i / (N - 1)));
        // Mix and coefficient are each rounded to float before multiplying, like the
        // single-precision pass, so only the transform and the logarithm run in double.
        input[i] = float(0.5 * (left + right)) * float(windowScale ? coefficient : 1.0);
    }
    std::vector<std::complex<double>> bins(N / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(N, input.data(),
                                          reinterpret_cast<fftw_complex*>(bins.data()), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    QVector<double> amplitudes(N / 2 + 1);
    // Bins below FirstBin keep amplitude 0, as the analyser leaves them.
    for (int i = SpectrumAnalyserThread::FirstBin; i <= N / 2; ++i) {
        // Amplitude is 0.108 × ln|bin|, clamped to [0, 1]. A bin-centred full-scale sine under the
        // 0.2 window has |bin| ≈ N/2 × 0.2 = 3276.8, so 0.108 × ln 3276.8 ≈ 0.874, the value the
        // tests expect.
        const double a = 0.108 * std::log(std::abs(bins[i]));
        amplitudes[i] = a > 1.0 ? 1.0 : std::max(a, 0.0);
    }
    return amplitudes;
}

// Runs one synchronous pass on a fresh analyser and captures the spectrum from its
// calculationComplete signal; the direct connection fires inside calculateSpectrum, so result is
// filled by the time it returns.
FrequencySpectrum runPass(QByteArray& window, WindowFunction windowFunction = ScaledHannWindow)
{
    SpectrumAnalyserThread worker;
    worker.setWindowFunction(windowFunction);
    FrequencySpectrum result;
    QObject::connect(&worker, &SpectrumAnalyserThread::calculationComplete,
                     [&result](const FrequencySpectrum& spectrum) { result = spectrum; });
    worker.calculateSpectrum(reinterpret_cast<quint8*>(window.data()), Rate, 8);
    return result;
}

// Builds a spectrum with one element per given frequency, all at the same amplitude, for feeding a
// Spectrograph directly.
FrequencySpectrum spectrumAt(const QVector<double>& frequencies, double amplitude = 0.5)
{
    FrequencySpectrum spectrum(frequencies.count());
    for (int i = 0; i < frequencies.count(); ++i) {
        spectrum[i].frequency = frequencies[i];
        spectrum[i].amplitude = amplitude;
    }
    return spectrum;
}

} // namespace

class SpectrumTest : public QObject {
    Q_OBJECT
private slots:
    void silenceGivesAnEmptySpectrum();
    void fullScaleSineAtItsBin();
    void onlyTheElementsPastTheBinsAreMarkedZero();
    void noiseMatchesTheDoublePrecisionReference();
    void clippedAboveFullAmplitude();
    void silenceAfterSoundClearsEveryBin();
    void theRingHoldsTheNewestFramesMixed_data();
    void theRingHoldsTheNewestFramesMixed();
    void blocksAppendedGiveTheWholeWindowsSpectrum();
    void packedTransformLayout();
    void estimatedAndMeasuredPlansAgree();
    void destroyedWhileItsPlanIsMeasured();
    void passIsQueuedAndAnnouncedOnce();
    void cancelledPassIsNotAnnounced();

    void barFolding_data();
    void barFolding();
    void barsNarrowerThanABinShowTheirNeighbour();
    void clippedFlagsAreCollected();
    void staleEdgesNeverReachPastTheBars();
    void barsFromTheLevelsEqualBarsFromTheElements_data();
    void barsFromTheLevelsEqualBarsFromTheElements();
    void writingAnElementForgetsTheLevels();
};

void SpectrumTest::silenceGivesAnEmptySpectrum()
{
    QByteArray window(N * 8, '\0');
    const FrequencySpectrum spectrum = runPass(window);
    // Every element has amplitude 0 and no clip flag; frequencies are still filled in from index
    // 12 up to N/2.
    QCOMPARE(spectrum.count(), N);
    for (int i = 0; i < N; ++i) {
        QCOMPARE(spectrum[i].amplitude, 0.0);
        QVERIFY(!spectrum[i].clipped);
    }
    // Elements below index 12, and those past N/2, keep frequency 0.
    QCOMPARE(spectrum[11].frequency, 0.0);
    QCOMPARE(spectrum[12].frequency, 12 * 48000.0 / N);
    QCOMPARE(spectrum[N / 2].frequency, 24000.0);
    QCOMPARE(spectrum[N / 2 + 1].frequency, 0.0);
}

// Readers stop at zeroFrom(): the last bin (24 kHz, loud in a signal that
// changes sign at every sample) comes before it, only zero elements after.
void SpectrumTest::onlyTheElementsPastTheBinsAreMarkedZero()
{
    // Alternating ±2^20 puts all the energy at the top bin, N/2 (24 kHz).
    QByteArray window = stereoWindow([](int i) { return i % 2 ? -(1 << 20) : (1 << 20); });
    const FrequencySpectrum spectrum = runPass(window);
    // The zero mark is one past the last bin, N/2 + 1, so that loud last bin still lies before it.
    QCOMPARE(spectrum.zeroFrom(), N / 2 + 1);
    QVERIFY(spectrum[N / 2].amplitude > 0);
    for (int i = spectrum.zeroFrom(); i < N; ++i) {
        const FrequencySpectrum::Element& element = spectrum[i];
        QVERIFY(element.frequency == 0 && element.amplitude == 0 && element.phase == 0 && !element.clipped);
    }
}

void SpectrumTest::fullScaleSineAtItsBin()
{
    QByteArray window = fullScaleSine(1500.0);
    const FrequencySpectrum spectrum = runPass(window);
    // 1024 × 48000 / 32768 = 1500 Hz, so the tone sits exactly on this bin.
    QCOMPARE(spectrum[1024].frequency, 1500.0);
    QVERIFY2(std::fabs(spectrum[1024].amplitude - 0.874) < 0.001,
             qPrintable(QString::number(spectrum[1024].amplitude)));
    QVERIFY(!spectrum[1024].clipped);
    // Neighbouring bins 24 and 26 bins away must be quieter, so the peak is at the tone rather
    // than spread out.
    QVERIFY(spectrum[1024].amplitude > spectrum[1000].amplitude);
    QVERIFY(spectrum[1024].amplitude > spectrum[1050].amplitude);
}

void SpectrumTest::noiseMatchesTheDoublePrecisionReference()
{
    std::mt19937 random(19);
    // Samples within ±2^30 fill the left and right channels independently, written four bytes at a
    // time.
    std::uniform_int_distribution<qint32> sample(-(1 << 30), 1 << 30);
    QVector<qint32> samples(2 * N);
    for (qint32& s : samples)
        s = sample(random);
    QByteArray window(N * 8, '\0');
    for (int i = 0; i < 2 * N; ++i)
        qToLittleEndian<qint32>(samples[i], window.data() + 4 * i);

    const FrequencySpectrum spectrum = runPass(window);
    // 0.2 is the scale that ScaledHannWindow must match for the two to agree.
    const QVector<double> reference = referenceAmplitudes(window, 0.2);
    double worst = 0.0;
    for (int i = SpectrumAnalyserThread::FirstBin; i <= N / 2; ++i)
        worst = std::max(worst, std::fabs(spectrum[i].amplitude - reference[i]));
    // 2e-6 allows for the difference between the float pass and the double reference.
    QVERIFY2(worst < 2e-6, qPrintable(QString::number(worst)));
}

void SpectrumTest::clippedAboveFullAmplitude()
{
    // Without the window a full-scale sine reaches |bin| = N/2 = 16384, past
    // e^(1/0.108) = 10507, where the amplitude law passes 1.
    QByteArray window = fullScaleSine(1500.0);
    const FrequencySpectrum spectrum = runPass(window, NoWindow);
    // 0.108 × ln 16384 ≈ 1.048, so the amplitude is clamped to 1.0 and the bin is flagged clipped.
    QCOMPARE(spectrum[1024].amplitude, 1.0);
    QVERIFY(spectrum[1024].clipped);
    QVERIFY(!spectrum[3000].clipped);

    QByteArray nothing = fullScaleSine(1500.0);
    // With 7 passed as the window function, the tone's bin comes out at amplitude 0.
    const FrequencySpectrum zeroed = runPass(nothing, 7);
    QCOMPARE(zeroed[1024].amplitude, 0.0);
}

// One analyser, pass after pass: sound in most bins (one of them clipped),
// then silence, then the same sound again.
void SpectrumTest::silenceAfterSoundClearsEveryBin()
{
    std::mt19937 random(5);
    std::uniform_int_distribution<qint32> noise(-(1 << 27), 1 << 27);
    QByteArray loud = stereoWindow([&](int i) {
        // 0.9 × 2^31 plus noise up to 2^27 is about 2.07e9, within qint32. Without a window the
        // tone's bin reaches about 0.9 × 16384, enough to clip.
        return qint32(0.9 * 2147483647.0 * std::sin(2.0 * M_PI * 1500.0 * i / Rate)) + noise(random);
    });
    QByteArray silence(N * 8, '\0');
    SpectrumAnalyserThread worker;
    worker.setWindowFunction(NoWindow);
    FrequencySpectrum last;
    QObject::connect(&worker, &SpectrumAnalyserThread::calculationComplete,
                     [&last](const FrequencySpectrum& spectrum) { last = spectrum; });
    const auto pass = [&](QByteArray& window) {
        worker.calculateSpectrum(reinterpret_cast<quint8*>(window.data()), Rate, 8);
        return last;
    };

    const FrequencySpectrum sound = pass(loud);
    QVERIFY(sound[1024].clipped);
    const auto sounding = std::count_if(sound.begin(), sound.end(),
                                        [](const FrequencySpectrum::Element& e) { return e.amplitude > 0; });
    QVERIFY2(sounding > N / 4, qPrintable(QString::number(sounding)));   // most of the N / 2 bins

    // A silent pass must clear every amplitude and clip flag left by the loud one, while the
    // frequencies stay in place.
    const FrequencySpectrum quiet = pass(silence);
    for (int i = 0; i < N; ++i) {
        QCOMPARE(quiet[i].amplitude, 0.0);
        QVERIFY(!quiet[i].clipped);
        QCOMPARE(quiet[i].frequency, sound[i].frequency);
    }

    // The same input gives the same result, so no state from earlier passes leaks into a later
    // one.
    const FrequencySpectrum again = pass(loud);
    for (int i = 0; i < N; ++i) {
        QCOMPARE(again[i].amplitude, sound[i].amplitude);
        QCOMPARE(again[i].clipped, sound[i].clipped);
    }
}

namespace {

// count stereo frames of random samples, the extremes of the range among them.
QByteArray randomFrames(std::mt19937& random, int count)
{
    // Covers the whole qint32 range; the fixed minimum and maximum below make sure the extreme
    // sums actually occur.
    std::uniform_int_distribution<qint32> sample(std::numeric_limits<qint32>::min(),
                                                 std::numeric_limits<qint32>::max());
    QByteArray frames(count * 8, '\0');
    for (int i = 0; i < 2 * count; ++i) {
        // Period 7 is odd, so the forced minimum and maximum fall on left samples in some frames
        // and on right samples in others; frame 0 gets min on the left and max on the right.
        const int pick = i % 7;
        const qint32 value = pick == 0 ? std::numeric_limits<qint32>::min()
                             : pick == 1 ? std::numeric_limits<qint32>::max()
                                         : sample(random);
        qToLittleEndian<qint32>(value, frames.data() + 4 * i);
    }
    return frames;
}

} // namespace

void SpectrumTest::theRingHoldsTheNewestFramesMixed_data()
{
    QTest::addColumn<QVector<int>>("appends");
    // A ring of 64 frames.
    QTest::newRow("odd blocks wrapping the ring") << QVector<int>{37, 5, 61, 13, 29, 1, 63, 3};
    // Ten blocks of 16 frames: 160 frames in all, which wraps the ring of 64 more than twice.
    QTest::newRow("blocks that fill it exactly") << QVector<int>(10, 16);
    QTest::newRow("single frames") << QVector<int>(150, 1);
    // A zero-frame append must leave the ring unchanged.
    QTest::newRow("whole rings and nothing") << QVector<int>{64, 0, 64, 7, 64};
    // Blocks longer than the ring must keep only their newest 64 frames.
    QTest::newRow("more than the ring at once") << QVector<int>{5, 200, 3, 129};
}

// Every sample is (left + right) / 2^32 rounded once to single precision, the
// newest 64 of the stream oldest first, zeros before the stream began, each
// times its window coefficient.
void SpectrumTest::theRingHoldsTheNewestFramesMixed()
{
    QFETCH(QVector<int>, appends);
    constexpr int length = 64;
    MixedRing ring(length);
    std::mt19937 random(23);
    // The reference stream starts with 64 zero frames, matching the zeros the ring must hold
    // before data arrives.
    QByteArray stream(length * 8, '\0');
    QVector<float> window(length);
    for (int i = 0; i < length; ++i)
        window[i] = 0.25f + float(i) / 8;
    for (int count : appends) {
        const QByteArray frames = randomFrames(random, count);
        ring.append(reinterpret_cast<const quint8*>(frames.constData()), count);
        stream += frames;

        QVector<float> weighted(length);
        ring.weighted(window.constData(), weighted.data());
        const char* newest = stream.constData() + stream.size() - length * 8;
        for (int i = 0; i < length; ++i) {
            const double left = qFromLittleEndian<qint32>(newest + 8 * i);
            const double right = qFromLittleEndian<qint32>(newest + 8 * i + 4);
            // The sum of two qint32 values is exact in double, and dividing by 2^32 scales, so one
            // rounding to float remains; min + min gives exactly -1.
            const float mixed = float((left + right) / 4294967296.0);
            QCOMPARE(MixedRing::mix(reinterpret_cast<const quint8*>(newest + 8 * i)), mixed);
            // Exact float equality: the ring's product must be computed in float, in the same
            // order as here.
            QCOMPARE(weighted[i], mixed * window[i]);
        }
    }
}

// The capture hands the analyser blocks of whatever size arrived while it was
// busy; a pass over them must be the pass over the same window handed whole.
void SpectrumTest::blocksAppendedGiveTheWholeWindowsSpectrum()
{
    std::mt19937 random(31);
    std::uniform_int_distribution<qint32> noise(-(1 << 26), 1 << 26);
    QByteArray stream;
    for (int i = 0; i < 3 * N; ++i) {
        // 997 Hz at 0.7 of full scale plus noise up to 2^26 stays within qint32; the right channel
        // carries a third of the tone.
        const qint32 tone = qint32(0.7 * 2147483647.0 * std::sin(2.0 * M_PI * 997.0 * i / Rate));
        QByteArray frame(8, '\0');
        qToLittleEndian<qint32>(tone + noise(random), frame.data());
        qToLittleEndian<qint32>(tone / 3 + noise(random), frame.data() + 4);
        stream += frame;
    }

    SpectrumAnalyserThread byBlocks;
    SpectrumAnalyserThread whole;
    FrequencySpectrum fromBlocks, fromWhole;
    QObject::connect(&byBlocks, &SpectrumAnalyserThread::calculationComplete,
                     [&fromBlocks](const FrequencySpectrum& spectrum) { fromBlocks = spectrum; });
    QObject::connect(&whole, &SpectrumAnalyserThread::calculationComplete,
                     [&fromWhole](const FrequencySpectrum& spectrum) { fromWhole = spectrum; });

    // Odd sizes that wrap the ring at a different place for each pass.
    const int blocks[] = {4097, 511, 13, 12289, 1, 8191, 30001, 777, 20483, 2047, 15};
    // Cumulative totals reach N (32768) first at 55103 after the 30001 block; later totals of
    // 55880, 76363, 78410 and 78425 give five passes in all.
    int fed = 0;
    int passes = 0;
    for (int count : blocks) {
        byBlocks.appendFrames(reinterpret_cast<const quint8*>(stream.constData() + 8 * fed), count);
        fed += count;
        if (fed < N)
            continue;
        byBlocks.calculateSpectrumOfAppended(Rate);
        // The last N frames fed, the same frames the ring should be holding.
        QByteArray window = stream.mid(8 * (fed - N), 8 * N);
        whole.calculateSpectrum(reinterpret_cast<quint8*>(window.data()), Rate, 8);
        ++passes;
        for (int i = 0; i < N; ++i) {
            QCOMPARE(fromBlocks[i].amplitude, fromWhole[i].amplitude);
            QCOMPARE(fromBlocks[i].clipped, fromWhole[i].clipped);
            QCOMPARE(fromBlocks[i].frequency, fromWhole[i].frequency);
        }
        // 997 × 32768 / 48000 ≈ 680.6, so the tone falls on bin 681.
        QVERIFY(fromBlocks[681].amplitude > 0.5);      // 997 Hz is in there
    }
    // 78425 frames were fed, more than 2N = 65536, so the ring has wrapped.
    QVERIFY(fed > 2 * N);
    QCOMPARE(passes, 5);
}

void SpectrumTest::packedTransformLayout()
{
    FFTRealWrapper fft;
    QVector<float> input(N), output(N);
    for (int i = 0; i < N; ++i)
        input[i] = float(std::cos(2.0 * M_PI * 100 * i / N) + std::sin(2.0 * M_PI * 300 * i / N));
    fft.calculateFFT(output.data(), input.data());
    // Real parts sit at index k for bins 0..N/2, imaginary parts at N/2 + k; a cosine is purely
    // real and a sine purely imaginary, so the sine's sign is ignored.
    QVERIFY(std::fabs(output[100] - N / 2.0f) < 0.05f);     // real part of bin 100
    QVERIFY(std::fabs(output[N / 2 + 100]) < 0.05f);
    QVERIFY(std::fabs(std::fabs(output[N / 2 + 300]) - N / 2.0f) < 0.05f); // imaginary of bin 300
    QVERIFY(std::fabs(output[300]) < 0.05f);
}

void SpectrumTest::estimatedAndMeasuredPlansAgree()
{
    FFTRealWrapper estimated(FFTRealWrapper::Planning::EstimateOnly);
    FFTRealWrapper measured;
    // Blocks until the measured plan is in place, so the checks below see it in use.
    measured.waitForMeasuredPlan();
    QVERIFY(!estimated.usesMeasuredPlan());
    QVERIFY(measured.usesMeasuredPlan());

    // Two different inputs in turn: the measured plan must read the wrapper's
    // own input each time, not the arrays it was measured on.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < N; ++i)
            estimated.input()[i] = measured.input()[i] = sample(random);
        estimated.transform();
        measured.transform();
        // Noise of unit range gives bins of about sqrt(N) = 181; both plans
        // round differently, by far less than this.
        float worst = 0.0f;
        for (int k = 0; k < FFTRealWrapper::Bins; ++k)
            worst = std::max(worst, std::abs(estimated.bins()[k] - measured.bins()[k]));
        QVERIFY2(worst < 1e-3f, qPrintable(QString::number(double(worst))));
        // Bin 0 must be non-zero, showing the measured plan transformed real input.
        QVERIFY(std::abs(measured.bins()[0]) > 0.0f);
    }
}

void SpectrumTest::destroyedWhileItsPlanIsMeasured()
{
    // No wrapper is planning now: forgetting what the planner learnt makes the
    // next measurement a long one.
    fftwf_forget_wisdom();
    {
        // Destroyed straight after construction, while its plan may still be under measurement.
        FFTRealWrapper goneAtOnce;
    }
    {
        fftwf_forget_wisdom();
        FFTRealWrapper usedMeanwhile;
        // A unit impulse at sample 1 has bins e^(-2 pi i k / N).
        usedMeanwhile.input()[1] = 1.0f;
        usedMeanwhile.transform();
        // Bin 100 of an impulse at sample 1 has unit magnitude and phase -2π × 100 / N.
        const std::complex<float> expected = std::polar(1.0f, float(-2.0 * M_PI * 100 / N));
        QVERIFY(std::abs(usedMeanwhile.bins()[100] - expected) < 1e-5f);
    }

    // The planner survived both: a new wrapper gets its measured plan.
    FFTRealWrapper next;
    next.waitForMeasuredPlan();
    QVERIFY(next.usesMeasuredPlan());
    next.input()[1] = 1.0f;
    next.transform();
    QVERIFY(std::abs(next.bins()[100] - std::polar(1.0f, float(-2.0 * M_PI * 100 / N))) < 1e-5f);
}

void SpectrumTest::passIsQueuedAndAnnouncedOnce()
{
    SpectrumAnalyser analyser;
    QSignalSpy announced(&analyser, &SpectrumAnalyser::spectrumChanged);
    QByteArray window = fullScaleSine(1500.0);
    QVERIFY(analyser.isReady());

    // The capture thread asks; the pass waits for the analyser's own thread.
    QThread* capture = QThread::create([&] {
        // calculate is called from a foreign thread, which must only queue the pass.
        analyser.calculate(reinterpret_cast<unsigned char*>(window.data()), 2, 32, Rate);
    });
    capture->start();
    QVERIFY(capture->wait(30000));
    delete capture;
    // Not ready and nothing announced until the analyser's own thread has run the pass.
    QVERIFY(!analyser.isReady());
    QCOMPARE(announced.count(), 0);

    // QTRY_COMPARE processes events while waiting, which lets the queued result arrive in this
    // thread.
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 30000);
    QVERIFY(analyser.isReady());
    const FrequencySpectrum spectrum = announced.first().first().value<FrequencySpectrum>();
    // The same 0.874 that a direct pass gives for a full-scale 1500 Hz sine.
    QVERIFY(std::fabs(spectrum[1024].amplitude - 0.874) < 0.001);
}

void SpectrumTest::cancelledPassIsNotAnnounced()
{
    SpectrumAnalyser analyser;
    QSignalSpy announced(&analyser, &SpectrumAnalyser::spectrumChanged);
    QByteArray window(N * 8, '\0');
    QThread* capture = QThread::create([&] {
        analyser.calculate(reinterpret_cast<unsigned char*>(window.data()), 2, 32, Rate);
    });
    capture->start();
    QVERIFY(capture->wait(30000));
    delete capture;

    // Cancelled after the request is queued but before its result is delivered.
    analyser.cancelCalculation();
    QTRY_VERIFY_WITH_TIMEOUT(analyser.isReady(), 30000);
    // Waits a little longer with events processed, so a late announcement would still be counted.
    QTest::qWait(20);
    QCOMPARE(announced.count(), 0);

    analyser.cancelCalculation();                  // idle stays idle
    QVERIFY(analyser.isReady());
}

void SpectrumTest::barFolding_data()
{
    // Each row folds into three bars with upper edges 100, 200 and 400 Hz, the last reaching up to
    // 20000 Hz; lowFreq is the bottom of the range.
    QTest::addColumn<double>("lowFreq");
    QTest::addColumn<QVector<double>>("frequencies");
    QTest::addColumn<QVector<double>>("expectedBars");
    QTest::addColumn<int>("zeroTail");     // zero elements after them, marked so

    QTest::newRow("one element per bar")
        << 20.0 << QVector<double>{90, 150, 500} << QVector<double>{0.5, 0.5, 0.5} << 0;
    // 200 Hz lies exactly on bar 1's upper edge and is counted in bar 1, not bar 2.
    QTest::newRow("at an edge belongs to that bar")
        << 20.0 << QVector<double>{200} << QVector<double>{0.0, 0.5, 0.0} << 0;
    // 30000 Hz lies above the 20000 Hz top, so even the last bar, which takes everything above
    // 400, stays empty.
    QTest::newRow("the last bar takes everything above")
        << 20.0 << QVector<double>{30000} << QVector<double>{0.0, 0.0, 0.0} << 0;
    // 120 Hz is below the 150 Hz bottom, so bar 0 stays empty; 300 Hz fills bar 2.
    QTest::newRow("below low frequency advances but never counts")
        << 150.0 << QVector<double>{120, 300} << QVector<double>{0.0, 0.0, 0.5} << 0;
    QTest::newRow("below low frequency within a bar never counts")
        << 150.0 << QVector<double>{120, 130, 300} << QVector<double>{0.0, 0.0, 0.5} << 0;
    // An element at 20000 Hz or above is left out, so only 150 Hz (bar 1) counts.
    QTest::newRow("from high frequency on nothing counts in the last bar")
        << 20.0 << QVector<double>{150, 20000, 30000} << QVector<double>{0.0, 0.5, 0.0} << 0;
    // A lone 500 Hz element fills bar 2 and also bar 1, which the fold passed over, but not bar 0.
    QTest::newRow("a jump credits every bar passed")
        << 20.0 << QVector<double>{500} << QVector<double>{0.0, 0.5, 0.5} << 0;
    QTest::newRow("a marked zero tail: the last element before it still counts")
        << 20.0 << QVector<double>{90, 150, 500} << QVector<double>{0.5, 0.5, 0.5} << 1000;
    // With lowFreq 0 a 0 Hz element would count, yet the marked zero tail still adds nothing to
    // bar 0.
    QTest::newRow("a marked zero tail where 0 Hz counts")
        << 0.0 << QVector<double>{150} << QVector<double>{0.0, 0.5, 0.0} << 1000;
}

void SpectrumTest::barFolding()
{
    QFETCH(double, lowFreq);
    QFETCH(QVector<double>, frequencies);
    QFETCH(QVector<double>, expectedBars);
    QFETCH(int, zeroTail);

    Spectrograph bars;
    bars.setParams(3, lowFreq, 20000.0);
    bars.edges = {100, 200, 400};
    // zeroTail extra elements, all zero, follow the given frequencies and are then marked with
    // setZeroFrom.
    FrequencySpectrum spectrum(frequencies.count() + zeroTail);
    for (int i = 0; i < frequencies.count(); ++i) {
        spectrum[i].frequency = frequencies[i];
        spectrum[i].amplitude = 0.5;
    }
    spectrum.setZeroFrom(frequencies.count());
    bars.spectrumChanged(spectrum);
    QVector<double> values;
    for (const Spectrograph::Bar& bar : bars.bars)
        values << bar.value;
    QCOMPARE(values, expectedBars);
}

void SpectrumTest::barsNarrowerThanABinShowTheirNeighbour()
{
    Spectrograph bars;
    bars.setParams(4, 20.0, 20000.0);
    // Two 1 Hz wide bars sit between 100 and 102 Hz, with no element inside them.
    bars.edges = {100, 101, 102, 400};
    FrequencySpectrum spectrum = spectrumAt({90, 110});
    spectrum[0].amplitude = 0.3;
    spectrum[1].amplitude = 0.7;
    bars.spectrumChanged(spectrum);
    // 110 Hz belongs to the bar up to 400 Hz; the two 1 Hz bars it jumps
    // over show it too.
    QCOMPARE(bars.bars[0].value, 0.3);
    QCOMPARE(bars.bars[1].value, 0.7);
    QCOMPARE(bars.bars[2].value, 0.7);
    QCOMPARE(bars.bars[3].value, 0.7);

    // Folding starts again from empty bars.
    bars.spectrumChanged(spectrumAt({90}, 0.1));
    QCOMPARE(bars.bars[0].value, 0.1);
    QCOMPARE(bars.bars[1].value, 0.0);
}

void SpectrumTest::clippedFlagsAreCollected()
{
    Spectrograph bars;
    bars.setParams(2, 20.0, 20000.0);
    bars.edges = {100, 200};
    FrequencySpectrum spectrum = spectrumAt({50, 60, 150});
    spectrum[0].clipped = true;
    spectrum[0].amplitude = 1.0;
    bars.spectrumChanged(spectrum);
    QVERIFY(bars.bars[0].clipped);
    // The bar takes its loudest element, 1.0, and its clip flag; 60 Hz at 0.5 does not lower it.
    QCOMPARE(bars.bars[0].value, 1.0);
    QVERIFY(!bars.bars[1].clipped);
}

void SpectrumTest::staleEdgesNeverReachPastTheBars()
{
    Spectrograph bars;
    bars.setParams(3, 20.0, 20000.0);
    bars.edges = {100, 200, 400};

    // Shrinking to two bars while three edges remain: the per-bar arrays follow the bar count, not
    // the edges.
    bars.setParams(2, 20.0, 20000.0);              // edges not refilled yet
    QCOMPARE(bars.counters.count(), 2);
    QCOMPARE(bars.holds.count(), 2);
    QCOMPARE(bars.rects.count(), 2);
    bars.spectrumChanged(spectrumAt({90, 150, 500}));
    QCOMPARE(bars.bars.count(), 2);
    // Only the first two edges are used; 500 Hz goes into bar 1, now the last bar.
    QCOMPARE(bars.bars[1].value, 0.5);

    bars.setParams(5, 20.0, 20000.0);              // more bars than edges
    bars.spectrumChanged(spectrumAt({90, 150, 500, 5000}));
    // With five bars and three edges, bar 2 takes 500 and 5000 Hz, and bars 3 and 4, which have no
    // edge, stay at 0.
    QCOMPARE(bars.bars[2].value, 0.5);
    QCOMPARE(bars.bars[3].value, 0.0);
    QCOMPARE(bars.bars[4].value, 0.0);

    // Zero bars give an empty result.
    bars.setParams(0, 20.0, 20000.0);
    bars.spectrumChanged(spectrumAt({90, 150}));
    QVERIFY(bars.bars.isEmpty());

    Spectrograph fresh;                             // no layout at all
    // A Spectrograph never given setParams folds to no bars rather than failing.
    fresh.spectrumChanged(spectrumAt({90}));
    QVERIFY(fresh.bars.isEmpty());
}

namespace {

// Upper edges of count bars from low to high, each the same fraction of an
// octave, as the EQ view lays them out.
QVector<double> logEdges(int count, double low, double high)
{
    QVector<double> edges;
    for (int i = 1; i <= count; ++i)
        edges << low * std::pow(high / low, double(i) / count);
    return edges;
}

QVector<double> linearEdges(int count, double step)
{
    QVector<double> edges;
    for (int i = 1; i <= count; ++i)
        edges << i * step;
    return edges;
}

// The same elements with the levels forgotten, so a fold reads the elements.
FrequencySpectrum withoutLevels(const FrequencySpectrum& spectrum)
{
    FrequencySpectrum copy = spectrum;
    // A non-const data() call forgets the levels of this copy only.
    copy.data();
    // Restores the zero mark so that the copy differs from the original only in its missing
    // levels.
    copy.setZeroFrom(spectrum.zeroFrom());
    return copy;
}

bool sameBars(const Spectrograph& a, const Spectrograph& b)
{
    // Values are compared exactly, so both folds must produce bit-identical doubles; a mismatch
    // prints both values with 17 digits.
    if (a.bars.count() != b.bars.count())
        return false;
    for (int i = 0; i < a.bars.count(); ++i) {
        if (a.bars[i].value != b.bars[i].value || a.bars[i].clipped != b.bars[i].clipped) {
            qWarning("bar %d: %.17g/%d against %.17g/%d", i, a.bars[i].value, a.bars[i].clipped,
                     b.bars[i].value, b.bars[i].clipped);
            return false;
        }
    }
    return true;
}

} // namespace

void SpectrumTest::barsFromTheLevelsEqualBarsFromTheElements_data()
{
    QTest::addColumn<int>("barCount");
    QTest::addColumn<QVector<double>>("edges");
    QTest::addColumn<double>("lowFreq");
    QTest::addColumn<double>("highFreq");

    QTest::newRow("the EQ view's bars") << 90 << logEdges(90, 20, 20000) << 20.0 << 20000.0;
    // logEdges(400, 20, 2000) makes bars about 0.23 Hz wide near 20 Hz, narrower than the 48000 /
    // 32768 ≈ 1.46 Hz bin.
    QTest::newRow("bars narrower than a bin, a range below the top")
        << 400 << logEdges(400, 20, 2000) << 20.0 << 2000.0;
    QTest::newRow("0 Hz counts, edges past the last bin") << 30 << linearEdges(30, 1000) << 0.0 << 30000.0;
    QTest::newRow("stale edges outnumber the bars") << 20 << logEdges(40, 20, 20000) << 20.0 << 20000.0;
    // Ten edges for fifteen bars, matching the staleEdges case.
    QTest::newRow("more bars than edges") << 15 << logEdges(10, 20, 20000) << 20.0 << 20000.0;
    QTest::newRow("no edges") << 5 << QVector<double>{} << 20.0 << 20000.0;
}

// An analyser's spectra, pass after pass (clipped sound, silence, the sound
// again, windowed noise), folded from their levels and from their elements.
void SpectrumTest::barsFromTheLevelsEqualBarsFromTheElements()
{
    QFETCH(int, barCount);
    QFETCH(QVector<double>, edges);
    QFETCH(double, lowFreq);
    QFETCH(double, highFreq);

    std::mt19937 random(23);
    std::uniform_int_distribution<qint32> noise(-(1 << 27), 1 << 27);
    QByteArray loud = stereoWindow([&](int i) {
        // Clipped, at 44 Hz, where bins are wider than the narrowest bars.
        return qint32(0.9 * 2147483647.0 * std::sin(2.0 * M_PI * 30 * i / N)) + noise(random);
    });
    QByteArray silence(N * 8, '\0');
    std::uniform_int_distribution<qint32> loudNoise(-(1 << 30), 1 << 30);
    QByteArray hiss = stereoWindow([&](int) { return loudNoise(random); });

    SpectrumAnalyserThread worker;
    FrequencySpectrum last;
    QObject::connect(&worker, &SpectrumAnalyserThread::calculationComplete,
                     [&last](const FrequencySpectrum& spectrum) { last = spectrum; });
    Spectrograph fromLevels;
    fromLevels.setParams(barCount, lowFreq, highFreq);
    fromLevels.edges = edges;
    const struct {
        QByteArray* window;
        WindowFunction function;
    } passes[] = {{&loud, NoWindow}, {&silence, NoWindow}, {&loud, NoWindow}, {&hiss, ScaledHannWindow}};
    for (const auto& pass : passes) {
        worker.setWindowFunction(pass.function);
        worker.calculateSpectrum(reinterpret_cast<quint8*>(pass.window->data()), Rate, 8);
        // A const reference so that operator[] below cannot forget the spectrum's levels.
        const FrequencySpectrum& spectrum = last;      // reading, not writing
        const FrequencySpectrum::Levels levels = spectrum.levels();
        QVERIFY(levels.isKnown());
        // Levels cover exactly the elements before the zero mark and must agree with them one by
        // one.
        QCOMPARE(levels.count, spectrum.zeroFrom());
        for (int i = 0; i < levels.count; ++i) {
            if (levels.amplitudes[i] != spectrum[i].amplitude || bool(levels.clipped[i]) != spectrum[i].clipped)
                QFAIL(qPrintable(QString("element %1's level differs").arg(i)));
        }

        fromLevels.spectrumChanged(spectrum);
        // Folding reads the spectrum without forgetting its levels.
        QVERIFY(spectrum.levels().isKnown());
        Spectrograph fromElements;
        fromElements.setParams(barCount, lowFreq, highFreq);
        fromElements.edges = edges;
        // A second Spectrograph folds the same spectrum with its levels forgotten; both folds must
        // agree on every bar.
        fromElements.spectrumChanged(withoutLevels(spectrum));
        QVERIFY(sameBars(fromLevels, fromElements));
        // The loud passes must have clipped at least one bar.
        if (pass.window == &loud) {
            QVERIFY(std::any_of(fromLevels.bars.begin(), fromLevels.bars.end(),
                                [](const Spectrograph::Bar& bar) { return bar.clipped; }));
        }
    }
}

// A receiver that writes to its copy sees its own elements in the bars; the
// analyser's spectrum keeps its levels. The fold follows new edges and a new
// range with spectra of the same frequencies.
void SpectrumTest::writingAnElementForgetsTheLevels()
{
    std::mt19937 random(29);
    std::uniform_int_distribution<qint32> noise(-(1 << 30), 1 << 30);
    QByteArray hiss = stereoWindow([&](int) { return noise(random); });
    const FrequencySpectrum spectrum = runPass(hiss);
    QVERIFY(spectrum.levels().isKnown());

    Spectrograph bars;
    bars.setParams(90, 20.0, 20000.0);
    bars.edges = logEdges(90, 20, 20000);
    // Folds a spectrum into bars and compares the result with a fresh fold of a copy without
    // levels, so both paths are checked against the current edges and range.
    const auto foldedFromElements = [&bars](const FrequencySpectrum& folded) {
        Spectrograph reference;
        reference.setParams(bars.bars.count(), bars.lowFreq, bars.highFreq);
        reference.edges = bars.edges;
        reference.spectrumChanged(withoutLevels(folded));
        bars.spectrumChanged(folded);
        return sameBars(bars, reference);
    };
    QVERIFY(foldedFromElements(spectrum));

    FrequencySpectrum written = spectrum;
    // 2000 × 48000 / 32768 ≈ 2930 Hz. Writing through the copy forgets its levels but leaves the
    // original's.
    written[2000].amplitude = 0.99;                 // 2930 Hz
    written[2000].clipped = true;
    // Sets the same mark again, so only the write makes the levels unknown.
    written.setZeroFrom(spectrum.zeroFrom());
    QVERIFY(!written.levels().isKnown());
    QVERIFY(spectrum.levels().isKnown());
    bars.spectrumChanged(written);
    const auto loudest = std::max_element(bars.bars.begin(), bars.bars.end(),
                                          [](const Spectrograph::Bar& a, const Spectrograph::Bar& b) {
                                              return a.value < b.value;
                                          });
    // The written element, louder than any bar of the windowed noise, must reach the bars.
    QCOMPARE(loudest->value, 0.99);
    QVERIFY(loudest->clipped);
    // The original spectrum still folds the same both ways, so the write did not reach it.
    QVERIFY(foldedFromElements(spectrum));

    FrequencySpectrum shorter = spectrum;
    // The levels were vouched for up to the analyser's mark; a different mark makes them unknown.
    shorter.setZeroFrom(1000);                      // not what the levels were vouched for
    QVERIFY(!shorter.levels().isKnown());
    FrequencySpectrum unfilled(N);
    unfilled.setZeroFrom(N / 2);
    // Vouching alone is not enough: the levels become known only once both level arrays exist, and
    // each call below creates one of them.
    unfilled.vouchForLevels(FrequencySpectrum::newFrequencyStamp());
    QVERIFY(!unfilled.levels().isKnown());          // no arrays: nothing for a fold to read
    unfilled.levelAmplitudes();
    unfilled.vouchForLevels(FrequencySpectrum::newFrequencyStamp());
    QVERIFY(!unfilled.levels().isKnown());
    unfilled.levelClipped();
    unfilled.vouchForLevels(FrequencySpectrum::newFrequencyStamp());
    QVERIFY(unfilled.levels().isKnown());

    // Edges edited in place, then a new range, then a new bar count: each fold must follow the
    // change.
    bars.edges[40] = bars.edges[39];                // edges changed in place
    QVERIFY(foldedFromElements(spectrum));
    bars.setParams(90, 500.0, 5000.0);
    QVERIFY(foldedFromElements(spectrum));
    bars.setParams(60, 500.0, 5000.0);
    QVERIFY(foldedFromElements(spectrum));
}

QTEST_GUILESS_MAIN(SpectrumTest)
#include "test_spectrum.moc"

// One analysis pass of the real-time analyser over a window of 32768 stereo
// frames, against the reference of executing a bare single-precision FFTW
// r2c plan of 32768 points on the same input, measured in the same run: in
// turns with it, this thread's CPU time, the median of the rounds. The bare
// plan has the analyser's flags and layout (in place), so a round of it
// writes the samples into its array and then transforms them, as a pass
// must.
//
// Goals: the pass's transform step within 1.1x of the bare plan; the whole
// pass as the capture feeds it (the newest block's frames mixed in, the
// window weighted, transform, amplitudes) within 2x of it.

#include "figures.h"
#include "median_time.h"

#include "devices/audio/fftrealwrapper.h"
#include "devices/audio/spectrumanalyser.h"

#include <QByteArray>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int N = FFTRealWrapper::Points;

QByteArray musicLikeWindow()
{
    QByteArray window(N * 8, '\0');
    for (int i = 0; i < N; ++i) {
        const double t = i / 48000.0;
        const double s = 0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 3150 * t)
                         + 0.05 * std::sin(2 * M_PI * 12000 * t);
        qToLittleEndian<qint32>(qint32(s * 2147483647.0), window.data() + 8 * i);
        qToLittleEndian<qint32>(qint32(0.9 * s * 2147483647.0), window.data() + 8 * i + 4);
    }
    return window;
}

// A bare plan with the analyser's planner flags and layout, on the mono mix
// the analyser would feed it. The transform overwrites its samples, so each
// round writes them again first.
struct BarePlan {
    std::vector<float> mix = std::vector<float>(N);
    float* samples = static_cast<float*>(fftwf_malloc(sizeof(fftwf_complex) * (N / 2 + 1)));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(N, samples, reinterpret_cast<fftwf_complex*>(samples), FFTW_MEASURE);
    BarePlan()
    {
        const QByteArray window = musicLikeWindow();
        for (int i = 0; i < N; ++i)
            mix[i] = float(qFromLittleEndian<qint32>(window.constData() + 8 * i) / 2147483648.0);
    }
    ~BarePlan()
    {
        fftwf_destroy_plan(plan);
        fftwf_free(samples);
    }
    void run()
    {
        std::copy(mix.begin(), mix.end(), samples);
        fftwf_execute(plan);
    }
};

constexpr int Rounds = 301;

BarePlan& barePlan()
{
    static BarePlan bare;
    return bare;
}

double barePlanNanoseconds()
{
    static const double measured = medianNanoseconds([] { barePlan().run(); }, Rounds);
    return measured;
}

void BM_BareFftwPlan(benchmark::State& state)
{
    BarePlan bare;
    for (auto _ : state)
        bare.run();
    state.counters["reference_us"] = barePlanNanoseconds() / 1e3;
}

void BM_TransformStep(benchmark::State& state)
{
    FFTRealWrapper fft;
    // The wrapper plans in a thread of its own; the bare plan is made only
    // once it is done, the planner serving one caller at a time.
    fft.waitForMeasuredPlan();
    BarePlan bare;
    const auto step = [&] {
        std::copy(bare.mix.begin(), bare.mix.end(), fft.input());
        fft.transform();
    };
    for (auto _ : state)
        step();
    const auto [stepTime, reference] = bench::medianCpuNanosecondsInTurns(step, [&] { bare.run(); }, Rounds);
    state.counters["ratio_to_bare_plan"] = stepTime / reference;
    state.counters["goal"] = 1.1;
    bench::reportRatio("spectrum transform step", stepTime / 1e3, "us", "bare FFTW plan", reference / 1e3, 1.1);
}

void BM_WholePass(benchmark::State& state)
{
    // The reference first: the analyser's transform then plans from what the
    // planner learnt making it, at once and never beside it.
    barePlanNanoseconds();
    SpectrumAnalyserThread analyser;
    QByteArray window = musicLikeWindow();
    quint8* frames = reinterpret_cast<quint8*>(window.data());
    analyser.calculateSpectrum(frames, 48000, 8);
    // One capture block after the other, round the music's window.
    constexpr int BlockFrames = 512;
    int next = 0;
    const auto blockAndPass = [&] {
        analyser.appendFrames(frames + 8 * next, BlockFrames);
        next = (next + BlockFrames) % N;
        analyser.calculateSpectrumOfAppended(48000);
    };
    for (auto _ : state)
        blockAndPass();
    const auto [pass, reference] = bench::medianCpuNanosecondsInTurns(
        blockAndPass, [] { barePlan().run(); }, Rounds);
    state.counters["ratio_to_bare_plan"] = pass / reference;
    state.counters["goal"] = 2.0;
    bench::reportRatio("spectrum whole pass", pass / 1e3, "us", "bare FFTW plan", reference / 1e3, 2.0);
}

} // namespace

BENCHMARK(BM_BareFftwPlan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePass)->Unit(benchmark::kMicrosecond);

// A repaint of a channel fader as the pages show it (style sheet, 0..250, the
// nine scale ticks with their captions), against the same fader without
// ticks, measured in the same run. A fader is repainted whenever its value
// moves, so the captions must not make that dear.
//
// Goal: with captions within 1.5x of without ("ratio_to_no_captions").

#include "figures.h"
#include "median_time.h"

#include "widgets/cs_slider.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Rounds = 401;

const char* const kFaderStyle =
    "QSlider::groove:vertical { background: rgb(20, 20, 20); width: 10px; }"
    "QSlider::handle:vertical { background: rgb(120, 120, 120); height: 40px; margin: 0 -20px; }";

struct Fader {
    CS_Slider slider;
    int step = 0;

    explicit Fader(bool captions)
    {
        slider.setOrientation(Qt::Vertical);
        slider.setRange(0, 250);
        slider.setStyleSheet(QString::fromLatin1(kFaderStyle));
        slider.setTickPosition(QSlider::TicksBothSides);
        if (captions) {
            slider.addTickTextList({0, 35, 85, 110, 135, 160, 190, 215, 250},
                                   {"-120", "-50", "-30", "-20", "-10", "-5", "0", "5", "10"});
        }
        slider.resize(90, 470);
        slider.show();
        if (!QTest::qWaitForWindowExposed(&slider))
            qFatal("the fader was never shown");
    }

    // The value moves, the fader repaints.
    void operator()()
    {
        step = (step + 7) % 251;
        slider.setValue(step);
        slider.repaint();
    }
};

double withoutCaptionsNanoseconds()
{
    static const double measured = [] {
        Fader plain(false);
        return medianNanoseconds([&] { plain(); }, Rounds);
    }();
    return measured;
}

void BM_FaderWithoutCaptions(benchmark::State& state)
{
    Fader fader(false);
    for (auto _ : state)
        fader();
    state.counters["reference_us"] = withoutCaptionsNanoseconds() / 1e3;
}

void BM_FaderWithCaptions(benchmark::State& state)
{
    Fader fader(true);
    for (auto _ : state)
        fader();
    const double withCaptions = medianNanoseconds([&] { fader(); }, Rounds);
    state.counters["ratio_to_no_captions"] = withCaptions / withoutCaptionsNanoseconds();
    state.counters["goal_ratio"] = 1.5;
    bench::reportRatio("fader repaint with captions", withCaptions / 1e3, "us", "without captions",
                       withoutCaptionsNanoseconds() / 1e3, 1.5);
}

} // namespace

BENCHMARK(BM_FaderWithoutCaptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaderWithCaptions)->Unit(benchmark::kMicrosecond);

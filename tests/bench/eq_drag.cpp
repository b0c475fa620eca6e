// One drag step on a full-size EQ curve, from the move timer firing to the
// forced repaint being done, for 5, 15 and 31 bands. The figure is the step's
// time as a ratio to the 10 ms move timer itself, measured in the same run:
// a step must finish well within the timer so that a finger's moves are not
// queued up behind the drawing.
//
// Goals: under 0.2 with 5 bands, under 0.5 with 31.

#include "curve_probe.h"
#include "figures.h"
#include "percentile.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMoveTimerMs = 10;

// Drives the move timer's slot directly, as if the timer had fired.
class DraggedCurve : public ProbeView {
public:
    explicit DraggedCurve(int bands)
    {
        setBackgroundColor(Qt::transparent);
        resize(1020, 340);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the dragged curve was never shown");
        StrPEQ peq = eqblocks::graphic(bands);
        setParam(peq, bands);
        // A press on the middle band selects it, as a finger would.
        const int band = bands / 2;
        m_select = band;
        m_pressPos = dotPoint(band);
    }

    // The finger has moved `d` pixels right and 2d down since the last
    // applied step.
    void step(int d)
    {
        m_movePos = m_pressPos + QPoint(d, 2 * d);
        onTimeMouve();
    }
};

// The 10 ms single-shot timer as the event loop delivers it, the median of a
// few rounds.
double moveTimerNanoseconds()
{
    static const double measured = [] {
        std::vector<double> rounds;
        for (int i = 0; i < 15; ++i) {
            QEventLoop loop;
            QElapsedTimer clock;
            clock.start();
            QTimer::singleShot(kMoveTimerMs, &loop, &QEventLoop::quit);
            loop.exec();
            rounds.push_back(double(clock.nsecsElapsed()));
        }
        return bench::median(std::move(rounds));
    }();
    return measured;
}

void BM_MoveTimer(benchmark::State& state)
{
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(kMoveTimerMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    state.counters["reference_ms"] = moveTimerNanoseconds() / 1e6;
}

void BM_DragStep(benchmark::State& state)
{
    const int bands = int(state.range(0));
    DraggedCurve curve(bands);
    const double reference = moveTimerNanoseconds();
    // Up and down in turn keeps the band within its gain range.
    int direction = -1;
    curve.step(direction);   // the first step lays the other bands aside
    QElapsedTimer clock;
    qint64 total = 0;
    for (auto _ : state) {
        direction = -direction;
        clock.start();
        curve.step(direction);
        total += clock.nsecsElapsed();
    }
    const double perStep = double(total) / double(state.iterations());
    state.counters["ratio_to_10ms_timer"] = perStep / reference;
    const std::string figure = "EQ drag step, " + std::to_string(bands) + " bands";
    if (bands == 5)
        state.counters["goal"] = 0.2;
    else if (bands == 31)
        state.counters["goal"] = 0.5;
    if (bands == 5 || bands == 31)
        bench::reportRatio(figure, perStep / 1e6, "ms", "10 ms move timer", reference / 1e6, state.counters["goal"]);
    else
        bench::reportPlain(figure, perStep / 1e6, "ms", "10 ms move timer", reference / 1e6);
}

} // namespace

BENCHMARK(BM_MoveTimer)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Arg(5)->Arg(15)->Arg(31)->Unit(benchmark::kMillisecond);

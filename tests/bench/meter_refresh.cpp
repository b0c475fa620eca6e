// The main window's 5 ms meter refresh as the console runs it: the window
// shown offscreen with the overview as its page, the overview's eight strip
// meters and the PFL meter fed changing levels, and the event loop painting
// whatever changed. The figure is the GUI thread's CPU time over the wall
// time of the same run; the reference, also measured in the run, is the same
// window with its refresh timer stopped while the levels keep changing.
//
// The levels change as the capture delivers them, once a meter block of
// 512 frames at 48 kHz (the argument 10, in ms, a little faster than the
// 10.67 ms a block takes), and in a second run on every tick of the refresh
// and more (2 ms), the most the refresh can ever have to draw.
//
// Goal: under 10% of one core (the figure "share_of_core") at the capture's rate.

#include "gui_thread_load.h"
#include "testenvironment.h"

#include "app/mainwindow.h"
#include "core/comcon_state.h"

#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>


namespace {

constexpr int kRunMs = 1000;

struct ShownWindow {
    TestEnvironment env;
    MainWindow window;
    QTimer levels;
    int step = 0;

    ShownWindow()
    {
        comCon::BaseWindows = &window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("The main window was never exposed; the figures paint nothing.");
        // The logo covers the pages until a channel is selected; the
        // console's refresh runs under it only at start.
        window.showMainBackground(false);
        QObject::connect(&levels, &QTimer::timeout, [this] { bench::changeLevels(++step); });
    }

    // The GUI thread's share of one core while the event loop runs.
    double shareOfCore(bool refreshing, int levelChangeMs)
    {
        levels.start(levelChangeMs);
        if (refreshing)
            window.meterTimer()->start();
        else
            window.meterTimer()->stop();
        return bench::eventLoopShareOfCore(kRunMs);
    }
};

// Made once and kept to the end of the process: the window must not outlive
// the application object in a static's destructor.
ShownWindow& shownWindow()
{
    static ShownWindow* shown = new ShownWindow;
    return *shown;
}

void BM_MeterRefreshOverview(benchmark::State& state)
{
    ShownWindow& shown = shownWindow();
    double idle = 0;
    double refreshing = 0;
    const int levelChangeMs = int(state.range(0));
    for (auto _ : state) {
        idle = shown.shareOfCore(false, levelChangeMs);
        refreshing = shown.shareOfCore(true, levelChangeMs);
    }
    state.counters["reference_share_idle"] = idle;
    state.counters["share_of_core"] = refreshing;
    state.counters["ratio_to_idle"] = idle > 0 ? refreshing / idle : 0;
    state.counters["goal_share"] = 0.10;
}

} // namespace

BENCHMARK(BM_MeterRefreshOverview)->Arg(10)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

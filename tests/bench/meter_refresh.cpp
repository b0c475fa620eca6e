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
//
// Two more rows feed the pages that have meters of their own: the meter
// bridge (all 82 bars, the expansion groups shown) and then the matrix page
// in front, every level changing on every tick of the refresh. Their
// reference is the same refresh with the levels written but held still, so
// each tick finds nothing to draw ("reference_share_still"). Goal: under 10%
// of one core.

#include "figures.h"
#include "gui_thread_load.h"
#include "testenvironment.h"

#include "app/mainwindow.h"
#include "core/comcon_state.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "widgets/pageedits.h"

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

    // The refresh running with every level written again after each tick,
    // changed or the same: the writes cost the same either way, only what
    // the next tick then draws differs.
    double refreshShareOfCore(bool levelsMoving)
    {
        levels.stop();
        const QMetaObject::Connection writes =
            QObject::connect(window.meterTimer(), &QTimer::timeout, [this, levelsMoving] {
                bench::changeLevels(levelsMoving ? ++step : step);
            });
        window.meterTimer()->start();
        const double share = bench::eventLoopShareOfCore(kRunMs);
        QObject::disconnect(writes);
        return share;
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
    bench::reportAtMost("meter refresh, overview, levels every " + std::to_string(levelChangeMs) + " ms", refreshing * 100,
                        "% of a core", "refresh timer stopped", idle * 100, 10);
}

} // namespace

enum class MeteredPage { MeterBridge, Matrix };

void bringToFront(MainWindow& window, MeteredPage page)
{
    if (page == MeteredPage::MeterBridge) {
        if (window.titlePage() != MainWindow::TitleLevel)
            window.ctlPageSwitch(MainWindow::TitleLevel);
        window.findChild<LevelWindows*>(QStringLiteral("page_Level"))->showExpand();
        return;
    }
    // As the control core's echo of a selection on the matrix page does.
    MessageCtl select;
    select.CTL = CTL_SELECT_CH;
    select.CH = unionCH(CHANNEL_MATRIX, 0);
    select.value = -1;
    window.onMessageHandle(PageEdit::uiOrigin(), select);
    if (window.visiblePage() != window.matrixWindows())
        qWarning("The matrix page is not in front; the figures feed no meter of it.");
}

void BM_MeterRefreshPage(benchmark::State& state, MeteredPage page, const char* figure)
{
    ShownWindow& shown = shownWindow();
    bringToFront(shown.window, page);
    double still = 0;
    double moving = 0;
    for (auto _ : state) {
        still = shown.refreshShareOfCore(false);
        moving = shown.refreshShareOfCore(true);
    }
    state.counters["reference_share_still"] = still;
    state.counters["share_of_core"] = moving;
    state.counters["ratio_to_still"] = still > 0 ? moving / still : 0;
    state.counters["goal_share"] = 0.10;
    bench::reportAtMost(figure, moving * 100, "% of a core", "levels held still", still * 100, 10);
}

BENCHMARK(BM_MeterRefreshOverview)->Arg(10)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeterRefreshPage, meter_bridge, MeteredPage::MeterBridge, "meter refresh, meter bridge")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeterRefreshPage, matrix_page, MeteredPage::Matrix, "meter refresh, matrix page")->Iterations(3)->Unit(benchmark::kMillisecond);

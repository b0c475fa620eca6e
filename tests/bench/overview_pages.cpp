// The home overview as the operator uses it, page by page: the main window
// shown offscreen with the real overview as its page (all 28 strips built),
// an image with names, mutes, DCA, sends, EQ and dynamics set, and the
// selected channel marked.
//
// Two figures per overview page, one row per page:
// - The 5 ms meter refresh with every level changing on every tick: the GUI
//   thread's CPU time over the wall time of one second of the event loop
//   ("refresh_share"). Goal: under 10% of one core. Reference, measured in
//   the same run: the same second with the levels held still, so the tick
//   finds nothing to draw ("still_share").
// - A swipe to the page on the selector: from the release of the finger to
//   the end of the window's forced repaint, the page fill (PageInit) and the
//   selection mark included ("swipe_ms", median; "swipe_fill_ms" the part
//   before the repaint). Goal: one frame at 60 Hz, 16.7 ms. Reference: the
//   same forced repaint of the window with the page left as it is
//   ("repaint_ms"). Both are the GUI thread's CPU time: nothing on the way
//   waits for another thread, and on a machine that others share it stands
//   for the wall time an idle console would see.
//
// Each figure is printed as a ratio to its goal ("..._to_goal", below 1
// meets it) and to its reference ("..._to_reference").

#include "busy_console.h"
#include "percentile.h"
#include "shown_main_window.h"

#include "app/mainwindow.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/comcon_meters.h"
#include "core/comcon_state.h"
#include "strips/selectview.h"
#include "widgets/tumbler.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRefreshRunMs = 1000;
constexpr int kSwipeRounds = 31;
constexpr double kRefreshGoalShare = 0.10;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kSwipeY = 60;   // inside the swipe band at the top

// A console in use: every strip has something to show.
void fillImage()
{
    fillBusyConsoleRecords();
    comCon::setChannelName(0, QStringLiteral("Kick"));
    comCon::setChannelName(5, QStringLiteral("Vocal"));
    comCon::setChannelName(21, QStringLiteral("Monitors"));
    comCon::setChannelName(33, QStringLiteral("PA"));
    bench::changeLevels(0);
}

int pageModeOf(int page)
{
    return page < 5 ? 0 : (page < 8 ? 1 : 2);
}

struct ShownOverview : bench::ShownMainWindow {
    SelectView* overview = nullptr;

    ShownOverview() : ShownMainWindow(fillImage, "vevoro.*.debug=false")
    {
        overview = window.findChild<SelectView*>(QStringLiteral("page_select"));
        // The logo covers the pages until a channel is selected.
        window.showMainBackground(false);
    }

    // Shows `page` with the second channel of its page selected, as a tap
    // on the page's strip would have left it.
    void showPage(int page)
    {
        unionCH selected = overview->pageSlots(page).value(1).ch;
        overview->setPageMode(pageModeOf(page), selected);
        overview->switchPage(selected);
        settle();
    }

    void settle()
    {
        QCoreApplication::processEvents();
        window.repaint();
    }

    // A swipe from the neighbouring row of the selector to `page`: the press
    // and the drag happen first and are painted; the time runs from the
    // release to the end of the forced repaint.
    struct Swipe {
        double ms;       // release to repaint done
        double fillMs;   // release to page filled
    };
    Swipe swipeToPage(int page)
    {
        const int mode = pageModeOf(page);
        const int first = mode == 0 ? 0 : (mode == 1 ? 5 : 8);
        const bool fromLeft = page > first;   // the neighbour below, else the one above
        showPage(fromLeft ? page - 1 : page + 1);
        Tumbler* selector = overview->selector();
        const int pitch = selector->width() / 5;
        // Dragging to the left brings the next row into the middle.
        const QPoint start(overview->width() / 2, kSwipeY);
        const QPoint end = start + QPoint(fromLeft ? -pitch / 2 : pitch / 2, 0);
        finger(QEvent::MouseButtonPress, start);
        for (int k = 1; k <= 4; ++k)
            finger(QEvent::MouseMove, start + (end - start) * k / 4);
        settle();

        const double before = bench::threadCpuSeconds();
        finger(QEvent::MouseButtonRelease, end);
        const double filled = bench::threadCpuSeconds();
        window.repaint();
        const double done = bench::threadCpuSeconds();
        if (overview->currentPage() != page)
            return {-1, -1};
        return {(done - before) * 1e3, (filled - before) * 1e3};
    }

    // One event of the finger on the overview, as the window hands it on.
    void finger(QEvent::Type type, QPoint pos)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, overview->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(overview, &event);
    }
};

// Made once and kept to the end of the process: the window must not outlive
// the application object in a static's destructor.
ShownOverview& shownOverview()
{
    static ShownOverview* shown = new ShownOverview;
    return *shown;
}

void BM_OverviewPage(benchmark::State& state)
{
    ShownOverview& shown = shownOverview();
    const int page = int(state.range(0));
    double refresh = 0;
    double still = 0;
    double swipe = 0;
    double fill = 0;
    double repaint = 0;
    for (auto _ : state) {
        shown.showPage(page);
        still = shown.shareOfCore(false, kRefreshRunMs);
        refresh = shown.shareOfCore(true, kRefreshRunMs);

        // Only the timed part of each swipe counts: the way to the
        // neighbouring page and the drag are set-up.
        std::vector<double> swipes;
        std::vector<double> fills;
        for (int round = 0; round < kSwipeRounds; ++round) {
            const ShownOverview::Swipe one = shown.swipeToPage(page);
            if (one.ms < 0) {
                state.SkipWithError("the swipe did not reach the page");
                return;
            }
            swipes.push_back(one.ms);
            fills.push_back(one.fillMs);
        }
        swipe = bench::median(swipes);
        fill = bench::median(fills);
        shown.showPage(page);
        std::vector<double> repaints;
        for (int round = 0; round < kSwipeRounds; ++round)
            repaints.push_back(shown.repaintMs());
        repaint = bench::median(repaints);
    }
    const std::string where = "overview page " + std::to_string(page);
    bench::reportRefresh(state, where, refresh, still, kRefreshGoalShare);
    bench::reportAtMost("swipe to " + where, swipe, "ms", "repaint in place", repaint, kFrameMs);
    state.counters["swipe_ms"] = swipe;
    state.counters["swipe_fill_ms"] = fill;
    state.counters["repaint_ms"] = repaint;
    state.counters["swipe_to_goal"] = swipe / kFrameMs;
    state.counters["swipe_to_reference"] = repaint > 0 ? swipe / repaint : 0;
}

} // namespace

BENCHMARK(BM_OverviewPage)->ArgName("page")->DenseRange(0, SelectView::kPages - 1)->Iterations(1)->Unit(
    benchmark::kMillisecond);

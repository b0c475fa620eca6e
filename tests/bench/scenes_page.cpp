// The scenes page as the main window shows it: all 100 user modes named, the
// page in front of the window shown offscreen.
//
// One figure: the tiles rebuilt (CreateTableData, as after a factory reset,
// with every name and the lamp changed) and the page entered (init, as its
// title button does), then the window's forced repaint with the grid drawn
// ("rebuild_ms", the GUI thread's CPU time, median). Goal: one frame at 60 Hz, 16.7 ms. Reference: the same
// forced repaint with nothing changed ("repaint_ms").
//
// Printed as ratios to the goal ("rebuild_to_goal", below 1 meets it) and to
// the reference ("rebuild_to_reference").

#include "percentile.h"
#include "shown_main_window.h"

#include "app/mainwindow.h"
#include "core/comcon_tables.h"
#include "media/sceneswindows.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRounds = 31;
constexpr double kFrameMs = 1000.0 / 60.0;

// Every mode named; `variant` changes every name, as a factory reset or a
// new set of stored modes would.
void nameEveryMode(int variant)
{
    for (int mode = 1; mode <= 100; ++mode)
        comCon::setSceneName(mode, QStringLiteral("Show %1 evening set %2").arg(mode).arg(variant));
    comCon::LoadMode = 42 + variant % 2;
}

void nameEveryModeFirst()
{
    nameEveryMode(0);
}

struct ShownScenes : bench::ShownMainWindow {
    ShownScenes() : ShownMainWindow(nameEveryModeFirst, "vevoro.*.debug=false\nvevoro.*.info=false")
    {
        window.ctlPageSwitch(MainWindow::TitleScenes);
        window.showMainBackground(false);
        scenes = window.findChild<ScenesWindows*>(QStringLiteral("page_Scenes"));
        QCoreApplication::processEvents();
        window.repaint();
    }

    double rebuildMs(int round)
    {
        nameEveryMode(round + 1);
        const double before = bench::threadCpuSeconds();
        scenes->CreateTableData();
        scenes->init();
        window.repaint();
        return (bench::threadCpuSeconds() - before) * 1e3;
    }

    ScenesWindows* scenes = nullptr;
};

ShownScenes& shownScenes()
{
    static ShownScenes* shown = new ShownScenes;
    return *shown;
}

void BM_ScenesRebuild(benchmark::State& state)
{
    ShownScenes& shown = shownScenes();
    if (!shown.scenes || shown.window.visiblePage() != shown.scenes) {
        state.SkipWithError("the scenes page is not in front");
        return;
    }
    double rebuild = 0;
    double repaint = 0;
    for (auto _ : state) {
        std::vector<double> rebuilds;
        std::vector<double> repaints;
        for (int round = 0; round < kRounds; ++round) {
            rebuilds.push_back(shown.rebuildMs(round));
            repaints.push_back(shown.repaintMs());
        }
        rebuild = bench::median(rebuilds);
        repaint = bench::median(repaints);
    }
    state.counters["rebuild_ms"] = rebuild;
    state.counters["repaint_ms"] = repaint;
    state.counters["rebuild_to_goal"] = rebuild / kFrameMs;
    state.counters["rebuild_to_reference"] = repaint > 0 ? rebuild / repaint : 0;
    bench::reportAtMost("scenes page rebuilt and entered", rebuild, "ms", "repaint unchanged", repaint, kFrameMs);
}

} // namespace

BENCHMARK(BM_ScenesRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);

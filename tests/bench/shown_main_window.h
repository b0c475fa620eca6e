#pragma once

// The main window as the page benchmarks measure it: shown offscreen over a
// console in use, its meter timer stopped until a figure needs it, and every
// level moving on each tick while asked to.

#include "figures.h"
#include "gui_thread_load.h"
#include "testenvironment.h"

#include "app/mainwindow.h"
#include "core/comcon_state.h"

#include <QLoggingCategory>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace bench {

class ShownMainWindow {
public:
    // `fillImage` puts the console in use into the image once the window
    // exists; `logRules` are the lines the console runs with.
    ShownMainWindow(void (*fillImage)(), const char* logRules)
    {
        QLoggingCategory::setFilterRules(QString::fromLatin1(logRules));
        fillImage();
        comCon::BaseWindows = &window;
        window.meterTimer()->stop();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("The main window was never exposed; the figures paint nothing.");
        // The pages the home page does not show are built when first
        // needed; the figures measure pages opened once they exist.
        for (const auto& page : window.hostedPages())
            page->build();
        // New levels right after each refresh, so every tick has a change
        // to draw.
        QObject::connect(window.meterTimer(), &QTimer::timeout, [this] {
            if (m_levelsMoving)
                changeLevels(++m_step);
        });
    }

    // The GUI thread's CPU time of one forced repaint of the window.
    double repaintMs()
    {
        const double before = threadCpuSeconds();
        window.repaint();
        return (threadCpuSeconds() - before) * 1e3;
    }

    // The GUI thread's share of one core while the event loop runs for
    // runMs with the meter timer going, the levels moving or held still.
    double shareOfCore(bool moving, int runMs)
    {
        m_levelsMoving = moving;
        window.meterTimer()->start();
        const double share = eventLoopShareOfCore(runMs);
        window.meterTimer()->stop();
        m_levelsMoving = false;
        return share;
    }

    TestEnvironment env;
    MainWindow window;

private:
    int m_step = 0;
    bool m_levelsMoving = false;
};

// The meter refresh figures every page benchmark reports: the share of one
// core with the levels moving, with them still, and the ratios to the goal
// and to the still reference; in the table as "meter refresh, <where>".
inline void reportRefresh(benchmark::State& state, const std::string& where, double moving, double still,
                          double goalShare)
{
    bench::reportAtMost("meter refresh, " + where, moving * 100, "% of a core", "levels held still", still * 100,
                        goalShare * 100);
    state.counters["refresh_share"] = moving;
    state.counters["still_share"] = still;
    state.counters["refresh_to_goal"] = moving / goalShare;
    state.counters["refresh_to_reference"] = still > 0 ? moving / still : 0;
}

} // namespace bench

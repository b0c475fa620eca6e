#pragma once

// What the GUI-thread benchmarks of the meters share: moving levels as the
// capture thread writes them, and the GUI thread's share of one core while
// its event loop runs.

#include "core/comcon_meters.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace bench {

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The levels the capture thread would write: every channel and the PFL pair
// move a little on each call.
inline void changeLevels(int step)
{
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index) {
        const int level = -60 + (index * 7 + step * 3) % 70;
        comCon::AllLevel[index] = LevelPair{level, level - (step % 5)};
    }
    comCon::LevelPFL[0] = -40 + step % 50;
    comCon::LevelPFL[1] = -45 + step % 50;
}

// Runs this thread's event loop for runMs and returns the CPU time it used
// over the wall time that passed.
inline double eventLoopShareOfCore(int runMs)
{
    QEventLoop loop;
    QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpuBefore = threadCpuSeconds();
    wall.start();
    loop.exec();
    const double cpu = threadCpuSeconds() - cpuBefore;
    return cpu / (double(wall.nsecsElapsed()) / 1e9);
}

} // namespace bench

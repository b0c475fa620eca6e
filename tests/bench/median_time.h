#pragma once

// The median wall-clock time of one call of step over a number of rounds:
// steadier than a mean on a machine that others are using as well; and the
// medians of a step and its reference taken in turns, in wall-clock time or
// in the calling thread's CPU time.

#include "percentile.h"

#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

namespace bench {

inline double threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

inline double wallNanoseconds()
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The medians of a step and its reference taken in turns, round by round, so
// the machine's moods fall on both alike: {step, reference}, in the clock's
// nanoseconds.
template <typename Clock, typename Step, typename Reference>
std::pair<double, double> medianInTurns(Clock clock, Step step, Reference reference, int rounds)
{
    std::vector<double> steps;
    std::vector<double> references;
    for (int i = 0; i < rounds; ++i) {
        double start = clock();
        reference();
        references.push_back(clock() - start);
        start = clock();
        step();
        steps.push_back(clock() - start);
    }
    return {median(std::move(steps)), median(std::move(references))};
}

// In this thread's CPU time, for work that runs in it alone.
template <typename Step, typename Reference>
std::pair<double, double> medianCpuNanosecondsInTurns(Step step, Reference reference, int rounds)
{
    return medianInTurns(threadCpuNanoseconds, step, reference, rounds);
}

// In wall-clock time, for work that waits on devices or other threads.
template <typename Step, typename Reference>
std::pair<double, double> medianNanosecondsInTurns(Step step, Reference reference, int rounds)
{
    return medianInTurns(wallNanoseconds, step, reference, rounds);
}

} // namespace bench

template <typename Step>
double medianNanoseconds(Step step, int rounds)
{
    std::vector<double> times;
    times.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    return bench::median(std::move(times));
}

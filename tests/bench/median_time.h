#pragma once

// The median wall-clock time of one call of step over a number of rounds:
// steadier than a mean on a machine that others are using as well.

#include "percentile.h"

#include <chrono>
#include <vector>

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

// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the performance programs share to compare two ways of doing one thing on a
// shared, noisy machine: both measured in every round, in alternating order, and the
// median of the rounds.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace ostrel {

// Measures a and b once each: a first in odd rounds, b first in even ones, so that a
// warming or cooling machine favours neither side. Returns {a's figure, b's figure}.
template <class A, class B>
auto MeasureAlternating(int round, A&& a, B&& b) {
    if (round % 2 == 1) {
        auto first = a();
        auto second = b();
        return std::pair{std::move(first), std::move(second)};
    }
    auto second = b();
    auto first = a();
    return std::pair{std::move(first), std::move(second)};
}

// The load average of the last minute, to print beside a figure; 0 when unknown.
inline double LoadAverage() {
    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ostrel::report {

// Summary figures over a list of doubles, each giving 0 where the division would have nothing to
// divide by: no values, a single value for the deviation, or a mean of 0.
double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double Median(const std::vector<double>& values) {
    if (values.empty()) return 0;
    // Sorted as a copy, since the caller's order must stay.
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    // Four values give middle 2, so elements 1 and 2 are averaged; three give middle 1.
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double StandardDeviation(const std::vector<double>& values) {
    if (values.size() < 2) return 0;
    const double mean = Mean(values);
    double squares = 0;
    for (double value : values) squares += (value - mean) * (value - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

double CoefficientOfVariation(const std::vector<double>& values) {
    const double mean = Mean(values);
    return mean == 0 ? 0 : StandardDeviation(values) / mean;
}

}  // namespace ostrel::report

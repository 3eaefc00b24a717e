// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether two sets of repetitions differ by more than their noise: the Mann-Whitney
// U test and an interval for the ratio of their typical values.
#include <optional>
#include <vector>

namespace ostrel::report {

struct UTest {
    double u = 0;       // of the first sample: pairs (x, y) with x > y, ties counting one half
    double pValue = 1;  // two-sided
    bool exact = false;
};

// As SciPy's mannwhitneyu(x, y) with its defaults: the exact distribution when one
// sample holds at most 8 values (and the other at most 1,000) and no value occurs twice,
// otherwise the normal approximation with the tie correction and the continuity correction.
// Both samples must hold at least one value.
UTest MannWhitneyU(const std::vector<double>& x, const std::vector<double>& y);

// The ratio y / x of two sets of positive values: the ratio of their medians and the
// 95 % Hodges-Lehmann interval (Moses' method on the logarithms, from the same
// distribution of U as the test). A bound is absent when the samples are too small
// for it (three values each never bound it) or a value is not positive.
struct RatioInterval {
    double ratio = 0;
    std::optional<double> low;
    std::optional<double> high;
    // The interval holds 1 (or is open): the samples do not clearly differ.
    bool HoldsOne() const { return !low || !high || (*low <= 1 && 1 <= *high); }
};
RatioInterval RatioOfMedians(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace ostrel::report

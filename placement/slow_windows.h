// SPDX-License-Identifier: Apache-2.0
#pragma once
// The slow windows of a placement series: contiguous offsets where a move runs well
// below its own median.
#include <vector>

namespace ostrel::placement {

// Below this share of the series' typical rate a point is slow.
inline constexpr double kSlowShare = 0.8;

struct RatePoint {
    int offset = 0;
    double bytesPerSecond = 0;
};

struct SlowWindow {
    int from = 0, to = 0;  // the first and last offsets; from > to across the page's end
    int points = 0;
    double lowest = 0;      // bytes a second at its slowest point
    int lowestOffset = 0;
};

// What a series is held against: the median of its points at the multiples of step,
// which lie evenly over the page (of all points when none does); 0 for none. The
// offsets near the page's ends are sampled densely and would outweigh the rest.
double TypicalRate(const std::vector<RatePoint>& points, int step);

// Maximal runs of neighbouring points (in the order given, sorted by offset) below
// share x the typical rate; the offsets lie on a circle, so a run at the last point and
// one at the first are one window. Slowest first.
std::vector<SlowWindow> SlowWindows(const std::vector<RatePoint>& points, int step, double share = kSlowShare);

}  // namespace ostrel::placement

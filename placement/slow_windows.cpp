// SPDX-License-Identifier: Apache-2.0
#include "placement/slow_windows.h"

#include <algorithm>

namespace ostrel::placement {

// Finds the stretches of offsets where a move is slow against its own typical rate. SlowWindows
// takes its limit from TypicalRate, grows runs in one pass over the points, joins the two ends of
// the circle and sorts last. Neighbours are neighbours in the list, so the points must come sorted
// by offset.
double TypicalRate(const std::vector<RatePoint>& points, int step) {
    std::vector<double> rates;
    for (const RatePoint& point : points)
        if (step > 0 && point.offset % step == 0) rates.push_back(point.bytesPerSecond);
    if (rates.empty())
        for (const RatePoint& point : points) rates.push_back(point.bytesPerSecond);
    if (rates.empty()) return 0;
    std::sort(rates.begin(), rates.end());
    const size_t half = rates.size() / 2;
    // Rates 1, 2, 4 and 9 give (2 + 4) / 2 = 3.
    return rates.size() % 2 == 1 ? rates[half] : (rates[half - 1] + rates[half]) / 2;
}

std::vector<SlowWindow> SlowWindows(const std::vector<RatePoint>& points, int step, double share) {
    const double limit = share * TypicalRate(points, step);
    std::vector<SlowWindow> windows;
    bool open = false;
    for (const RatePoint& point : points) {
        // Written as a negation so that a NaN rate counts as not slow and closes the run.
        if (!(point.bytesPerSecond < limit)) {
            open = false;
            continue;
        }
        if (!open) windows.push_back({point.offset, point.offset, 0, point.bytesPerSecond, point.offset});
        open = true;
        SlowWindow& window = windows.back();
        window.to = point.offset;
        ++window.points;
        if (point.bytesPerSecond < window.lowest) {
            window.lowest = point.bytesPerSecond;
            window.lowestOffset = point.offset;
        }
    }
    // Across the page's end: the last run goes on in the first.
    if (windows.size() > 1 && open && windows.front().from == points.front().offset) {
        // Copied before pop_back destroys it. Slow points at 0 and 3072, the first and last
        // offsets, become one window from 3072 to 0.
        SlowWindow last = windows.back();
        windows.pop_back();
        SlowWindow& first = windows.front();
        first.from = last.from;
        first.points += last.points;
        if (last.lowest < first.lowest) {
            first.lowest = last.lowest;
            first.lowestOffset = last.lowestOffset;
        }
    }
    // Must follow the join, which needs the windows in offset order.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const SlowWindow& a, const SlowWindow& b) { return a.lowest < b.lowest; });
    return windows;
}

}  // namespace ostrel::placement

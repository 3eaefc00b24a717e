// SPDX-License-Identifier: Apache-2.0
#include "placement/slow_windows.h"

#include <gtest/gtest.h>

namespace ostrel::placement {
namespace {

// Feeds synthetic rate series to TypicalRate and SlowWindows and compares the results with
// expected figures. Series builds a page that runs at 100 except at the offsets a case lists, and
// the parameterized test takes both functions through each case. The expected windows tell the
// rules: a point is slow below 80% of the typical rate, neighbouring slow points join, and a run
// may wrap from the last offset to the first.
struct WindowCase {
    const char* name;
    std::vector<RatePoint> points;
    int step;
    double typical;
    std::vector<SlowWindow> windows;  // slowest first
    friend void PrintTo(const WindowCase& test, std::ostream* out) { *out << test.name; }
};

// Offsets 0, 1, 2, 3, 4, 8, 12, 4093, 4094, 4095 at 100 but where given.
std::vector<RatePoint> Series(std::initializer_list<RatePoint> slow) {
    std::vector<RatePoint> points;
    for (const int offset : {0, 1, 2, 3, 4, 8, 12, 4093, 4094, 4095}) {
        double rate = 100;
        // An offset missing from the fixed list above is ignored, so a case can only slow down
        // offsets that are in it.
        for (const RatePoint& point : slow)
            if (point.offset == offset) rate = point.bytesPerSecond;
        points.push_back({offset, rate});
    }
    return points;
}

class SlowWindowsOf : public testing::TestWithParam<WindowCase> {};

TEST_P(SlowWindowsOf, ASyntheticSeries) {
    const WindowCase& c = GetParam();
    EXPECT_DOUBLE_EQ(TypicalRate(c.points, c.step), c.typical);
    const std::vector<SlowWindow> windows = SlowWindows(c.points, c.step);
    // Stops here on a different count, since the loop indexes both lists with the same w.
    ASSERT_EQ(windows.size(), c.windows.size());
    for (size_t w = 0; w < windows.size(); ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(windows[w].from, c.windows[w].from);
        EXPECT_EQ(windows[w].to, c.windows[w].to);
        EXPECT_EQ(windows[w].points, c.windows[w].points);
        EXPECT_DOUBLE_EQ(windows[w].lowest, c.windows[w].lowest);
        EXPECT_EQ(windows[w].lowestOffset, c.windows[w].lowestOffset);
    }
}

// In SlowestFirst the multiples of 4 run at 100, 100, 40 and 60, so the typical rate is the
// median, 80, and slow means below 64. Offsets 8 and 12 join because no measured point lies
// between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowWindowsOf,
    testing::Values(
        WindowCase{"Flat", Series({}), 4, 100, {}},
        WindowCase{"JustAboveTheShare", Series({{2, 80}}), 4, 100, {}},
        WindowCase{"OneRun", Series({{1, 50}, {2, 30}, {3, 79}}), 4, 100, {{1, 3, 3, 30, 2}}},
        WindowCase{"SlowestFirst", Series({{1, 60}, {8, 40}, {12, 60}}), 4, 80,
                   {{8, 12, 2, 40, 8}, {1, 1, 1, 60, 1}}},
        WindowCase{"AcrossThePagesEnd", Series({{4094, 20}, {4095, 50}, {0, 50}, {1, 40}, {8, 10}}), 4, 75,
                   {{8, 8, 1, 10, 8}, {4094, 1, 4, 20, 4094}}},
        // The dense offsets near the ends do not set the typical rate: the multiples of
        // the step do, here 0, 4, 8 and 12 at 100.
        WindowCase{"TypicalFromTheMultiplesOfTheStep",
                   Series({{1, 10}, {2, 10}, {3, 10}, {4093, 10}, {4094, 10}, {4095, 10}}), 4, 100,
                   {{1, 3, 3, 10, 1}, {4093, 4095, 3, 10, 4093}}},
        WindowCase{"NoMultipleOfTheStep", {{1, 100}, {2, 50}, {3, 100}}, 64, 100, {{2, 2, 1, 50, 2}}},
        WindowCase{"Empty", {}, 64, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::placement

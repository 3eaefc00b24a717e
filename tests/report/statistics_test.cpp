// SPDX-License-Identifier: Apache-2.0
#include "report/statistics.h"

#include <gtest/gtest.h>

namespace ostrel::report {
namespace {

// One input with its four expected results. The cases below are filled by position, so the order
// of these fields must match theirs: name, values, mean, median, stddev, cv.
struct StatisticsCase {
    const char* name;
    std::vector<double> values;
    double mean, median, stddev, cv;
};

class StatisticsTest : public testing::TestWithParam<StatisticsCase> {};

// For {4, 1, 1} the mean is 2 and the squared deviations add up to 6; 6 / 2 = 3 gives the
// deviation √3, and √3 / 2 the coefficient.
TEST_P(StatisticsTest, AsGoogleBenchmarkAggregates) {
    const StatisticsCase& c = GetParam();
    EXPECT_DOUBLE_EQ(Mean(c.values), c.mean);
    EXPECT_DOUBLE_EQ(Median(c.values), c.median);
    EXPECT_NEAR(StandardDeviation(c.values), c.stddev, 1e-12);
    // A mean of zero is expected to give 0, not an infinity from the division.
    EXPECT_NEAR(CoefficientOfVariation(c.values), c.cv, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Values, StatisticsTest,
    testing::Values(
        StatisticsCase{"Empty", {}, 0, 0, 0, 0}, StatisticsCase{"One", {5}, 5, 5, 0, 0},
        // the sample deviation, n - 1 in the denominator
        StatisticsCase{"OddUnsorted", {4, 1, 1}, 2, 1, 1.7320508075688772, 0.8660254037844386},
        StatisticsCase{"Even", {1, 2, 3, 10}, 4, 2.5, 4.0824829046386302, 1.0206207261596576},
        StatisticsCase{"ZeroMean", {-1, 1}, 0, 0, 1.4142135623730951, 0}),
    [](const testing::TestParamInfo<StatisticsCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace ostrel::report

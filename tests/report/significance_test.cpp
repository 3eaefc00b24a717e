// SPDX-License-Identifier: Apache-2.0
#include "report/significance.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::report {
namespace {

// Compares MannWhitneyU and RatioOfMedians with reference values computed by other libraries. Two
// parameterised suites run tables of named samples, one checking U, the p-value and the method
// used, the other the ratio and its bounds. Single tests then cover too few values, very many
// values and a zero among them. Spread builds the larger samples from a rising line plus a
// repeating wobble, so they are the same in every run.
std::vector<double> Spread(double start, double step, int mod, double wobble, int count) {
    std::vector<double> values;
    // With Spread(100, 1.7, 7, 0.31, 12), i = 3 gives 100 + 5.1 + (9 % 7) * 0.31 = 105.72.
    for (int i = 0; i < count; ++i) values.push_back(start + step * i + (i * i % mod) * wobble);
    return values;
}

// Expected values from SciPy 1.10: scipy.stats.mannwhitneyu(x, y) with its defaults.
struct UCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // GoogleTest accepts there.
    std::string name;
    std::vector<double> x, y;
    // u counts the pairs in which x is the greater, a tie as one half. In the first case only 4.5
    // and 3.3 exceed 2.9, which gives 2; three values against two equal ones give 6 halves, 3.
    double u, p;
    // True in the table for the small samples without ties; ties or larger samples use the normal
    // approximation.
    bool exact;
};

class MannWhitney : public testing::TestWithParam<UCase> {};

TEST_P(MannWhitney, AsSciPyComputesIt) {
    const UCase& c = GetParam();
    const UTest test = MannWhitneyU(c.x, c.y);
    EXPECT_DOUBLE_EQ(test.u, c.u);
    // The absolute part keeps the tolerance from vanishing for tiny p-values, the relative part
    // lets it grow with p.
    EXPECT_NEAR(test.pValue, c.p, 1e-12 + 1e-9 * c.p);
    EXPECT_EQ(test.exact, c.exact);
}

// An exact p-value can be checked by hand: 5 and 6 values can be ordered in 462 ways, 4 of them
// with U at most 2, so the two-sided p is 2 * 4 / 462 = 0.0173.
INSTANTIATE_TEST_SUITE_P(
    Cases, MannWhitney,
    testing::Values(UCase{"SmallWithoutTiesIsExact",
                          {1.1, 2.3, 0.7, 4.5, 3.3},
                          {5.1, 6.2, 2.9, 7.7, 8.0, 6.6},
                          2,
                          0.017316017316017316,
                          true},
                    UCase{"SmallOverlapping",
                          {101.0, 99.5, 100.7, 98.9},
                          {100.2, 102.3, 101.9, 100.9, 103.5},
                          3,
                          0.1111111111111111,
                          true},
                    UCase{"TiesUseTheCorrectedNormal",
                          {5, 7, 7, 9, 10, 12, 12, 12, 15},
                          {8, 9, 11, 12, 13, 13, 14, 16, 18},
                          21,
                          0.09119840893473885,
                          false},
                    UCase{"LargeSamples", Spread(100, 1.7, 7, 0.31, 12),
                          Spread(104, 1.3, 5, 0.53, 10), 57, 0.86906589048803873, false},
                    UCase{"LargeSamplesApart", Spread(100, 1.7, 7, 0.31, 12),
                          Spread(112, 1.3, 5, 0.53, 10), 13, 0.0021685684190888687, false},
                    UCase{"AllEqual", {1, 1, 1}, {1, 1}, 3, 1, false},
                    UCase{"OneEach", {1}, {2}, 0, 1, true}),
    [](const testing::TestParamInfo<UCase>& info) { return info.param.name; });

// Expected bounds: the ratios whose logarithmic shift SciPy's test does not reject at
// 5 %, found by moving one sample across every pairwise difference.
struct IntervalCase {
    std::string name;
    std::vector<double> x, y;
    // The ratio is the median of y over that of x, 6.4 / 2.3 in the first case. The bounds are
    // ratios of single pairs: 2.9 / 2.3 = 1.26 and 6.2 / 0.7 = 8.86.
    double ratio, low, high;
};

class RatioIntervals : public testing::TestWithParam<IntervalCase> {};

TEST_P(RatioIntervals, BoundTheShiftsTheTestAccepts) {
    const IntervalCase& c = GetParam();
    const RatioInterval interval = RatioOfMedians(c.x, c.y);
    EXPECT_DOUBLE_EQ(interval.ratio, c.ratio);
    // Both bounds are optional and are dereferenced below, so the test has to stop here if one is
    // missing.
    ASSERT_TRUE(interval.low && interval.high);
    EXPECT_NEAR(*interval.low, c.low, 1e-12);
    EXPECT_NEAR(*interval.high, c.high, 1e-12);
    // Both ends count as inside the interval.
    EXPECT_EQ(interval.HoldsOne(), c.low <= 1 && 1 <= c.high);
}

// The last two cases use the samples of LargeSamples and LargeSamplesApart above, and the verdicts
// agree: p = 0.87 goes with an interval around 1, p = 0.002 with one wholly above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatioIntervals,
    testing::Values(IntervalCase{"Exact",
                                 {1.1, 2.3, 0.7, 4.5, 3.3},
                                 {5.1, 6.2, 2.9, 7.7, 8.0, 6.6},
                                 2.7826086956521743,
                                 1.2608695652173914,
                                 8.8571428571428577},
                    IntervalCase{"ExactHoldingOne",
                                 {101.0, 99.5, 100.7, 98.9},
                                 {100.2, 102.3, 101.9, 100.9, 103.5},
                                 1.017982017982018,
                                 0.99503475670307806,
                                 1.0402010050251256},
                    IntervalCase{"Normal", Spread(100, 1.7, 7, 0.31, 12),
                                 Spread(104, 1.3, 5, 0.53, 10), 1.0012258796821794,
                                 0.96387506435558623, 1.0583},
                    IntervalCase{"NormalApart", Spread(100, 1.7, 7, 0.31, 12),
                                 Spread(112, 1.3, 5, 0.53, 10), 1.0738706015891033,
                                 1.0326852162252764, 1.1324541284403673}),
    [](const testing::TestParamInfo<IntervalCase>& info) { return info.param.name; });

TEST(RatioInterval, ThreeRepetitionsNeverBoundIt) {
    // However far apart: with three values each no 95 % interval exists.
    const RatioInterval interval = RatioOfMedians({1.0, 1.1, 1.2}, {2.0, 2.1, 2.2});
    EXPECT_DOUBLE_EQ(interval.ratio, 2.1 / 1.1);
    EXPECT_FALSE(interval.low);
    EXPECT_FALSE(interval.high);
    // Without bounds no difference is shown, so the interval counts as holding 1.
    EXPECT_TRUE(interval.HoldsOne());
    // Full separation is the most extreme of the 20 possible orderings, so p is 2 / 20 = 0.1, the
    // least that three against three can reach.
    EXPECT_GT(MannWhitneyU({1.0, 1.1, 1.2}, {2.0, 2.1, 2.2}).pValue, 0.05);
}

TEST(RatioInterval, ManyRepetitionsAreCountedNotListed) {
    // 3000 x 3000 pairwise ratios: found by counting, without listing nine million.
    std::vector<double> x, y;
    // Neither multiplier shares a factor with 3000, so each remainder from 0 to 2999 occurs once,
    // in shuffled order. y thus holds the values of x times 1.1, and the medians differ by just
    // that factor. The largest product, 2999 * 104729, still fits a 32-bit int.
    for (int i = 0; i < 3000; ++i) {
        x.push_back(1000 + (i * 7919 % 3000) * 0.01);
        y.push_back(1.1 * (1000 + (i * 104729 % 3000) * 0.01));
    }
    const RatioInterval interval = RatioOfMedians(x, y);
    ASSERT_TRUE(interval.low && interval.high);
    EXPECT_NEAR(interval.ratio, 1.1, 1e-9);
    // The bounds NumPy finds by listing and sorting all the pairs.
    EXPECT_NEAR(*interval.low, 1.099521095543418, 1e-12);
    EXPECT_NEAR(*interval.high, 1.100479113046921, 1e-12);
    EXPECT_FALSE(interval.HoldsOne());
    EXPECT_LT(MannWhitneyU(x, y).pValue, 1e-6);
}

TEST(RatioInterval, ValuesThatAreNotPositiveGiveNoBounds) {
    // Nine fully separated values a side would be enough for bounds; it is the 0 in x, which has
    // no logarithm, that rules them out.
    const RatioInterval interval =
        RatioOfMedians({0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16, 17});
    EXPECT_FALSE(interval.low);
    EXPECT_TRUE(interval.HoldsOne());
}

}  // namespace
}  // namespace ostrel::report

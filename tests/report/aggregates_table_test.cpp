// SPDX-License-Identifier: Apache-2.0
#include "report/aggregates_table.h"

#include <gtest/gtest.h>

#include "tests/report/sample_run.h"

namespace ostrel::report {
namespace {

// Checks the statistics printed for repeated runs and the rows they are made from. The first test
// feeds hand-made rows to AggregatesTableLines and compares the whole text, and the second builds
// rows from benchmark runs with BenchmarkAggregateRows.
TEST(AggregatesTable, FourLinesPerRowAndWhatFailed) {
    const std::vector<AggregateRow> rows = {
        {"Move_A", {{10, 20, 30}, {1000, 1000, 1000}}, 0},
        {"Move_B", {{4, 6}, {100, 300}}, 1},
        {"Move_C", {{}, {}}, 2},
    };
    // The deviation divides by the number of runs less one. For 4 and 6 that is the root of 2, or
    // 1.41, printed as 1, while the cv is taken from the unrounded value: 1.41 / 5 = 28.28 %.
    const std::vector<std::string> expected = {
        "Aggregates     Runs      One      Two",
        "Move_A_mean       3       20     1000",
        "Move_A_median     3       20     1000",
        "Move_A_stddev     3       10        0",
        "Move_A_cv         3  50.00 %   0.00 %",
        "Move_B_mean       2        5      200",
        "Move_B_median     2        5      200",
        "Move_B_stddev     2        1      141",
        "Move_B_cv         2  28.28 %  70.71 %",
        "Move_B: 1 failed runs left out",
        "Move_C: all 2 runs failed",
    };
    EXPECT_EQ(AggregatesTableLines({"One", "Two"}, rows), expected);
}

TEST(AggregatesTable, BenchmarkRowsAreTheWeightedResultsAndTheSumOfSuccessfulRuns) {
    RunData data = test::SampleRun(1);
    data.benchmarks.push_back(test::Run("Move_RTL_IA32_1", 1, 2));
    data.benchmarks.back().failed = true;
    const std::vector<AggregateRow> rows = BenchmarkAggregateRows(data.benchmarks);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Move_KYR_SSE2_10");
    ASSERT_EQ(rows[0].columns.size(), BenchmarkAggregateColumns().size());
    ASSERT_EQ(rows[0].columns[1].size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].columns[1][0], 3200);
    EXPECT_DOUBLE_EQ(rows[0].columns[5][2], static_cast<double>(data.benchmarks[2].sum));
    EXPECT_EQ(rows[1].name, "Move_RTL_IA32_1");
    // Runs of one name share a row. The failed run pushed above adds no value to the column and is
    // counted in failed.
    EXPECT_EQ(rows[1].columns[5].size(), 1u);
    EXPECT_EQ(rows[1].failed, 1u);
}

}  // namespace
}  // namespace ostrel::report

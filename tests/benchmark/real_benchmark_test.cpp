// SPDX-License-Identifier: Apache-2.0
// One benchmark with the real repetitions and the real counter (about half a minute).
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/registry.h"
#include "benchmark/benchmark_run.h"
#include "benchmark/report_sort.h"
#include "tests/support/recording_view.h"

namespace ostrel {
namespace {

TEST(RealBenchmark, OfMoveRtlIa32) {
    SelectMoveFunction(0);
    test::RecordingView view;
    AppState state;
    state.CacheSizeBytes = 2 * 1024 * 1024;
    RunBenchmark(view, state);

    ASSERT_EQ(view.report.size(), 1u);
    const std::string& line = view.report[0];
    // Seven tabs make eight fields; columns 1 to 6 of SortKey read fields 3 to 8, so each figure
    // and the sum must be above zero.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7) << line;
    for (int column = 1; column <= 6; ++column)
        EXPECT_GT(SortKey(line, column, DecimalSeparator()), 0) << column << " " << line;
    EXPECT_GT(state.BestBenchmark, 0);
    // The field still shows the sizes of sub-benchmark 4, because sub-benchmark 5 does not write
    // it.
    EXPECT_TRUE(view.EditText(Control::SummedArraySizeEdit).ends_with("31;32;"));
    EXPECT_EQ(view.status, "Finished");
}

}  // namespace
}  // namespace ostrel

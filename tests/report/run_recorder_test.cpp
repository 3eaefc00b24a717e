// SPDX-License-Identifier: Apache-2.0
#include "report/run_recorder.h"

#include <gtest/gtest.h>

namespace ostrel::report {
namespace {

// Drives a RunRecorder through its listeners and checks which runs it keeps. Measured sizes belong
// to a run only between its start and its end, and a null result at the end marks the run as
// failed. Size makes a measurement of 10 calls that took half a second.
MeasuredSize Size(int sub, int64_t size) {
    Throughput throughput;
    throughput.runTime = 0.5L;
    throughput.noOfBytes = size * 10;
    return {sub, 1, size, 10, throughput};
}

TEST(RunRecorder, RunsOfACandidateAreItsRepetitionsAndOnlyRunsAreKept) {
    RunRecorder recorder;
    const BenchListeners listeners = recorder.Listeners();
    listeners.sizeMeasured(Size(1, 2));  // a speed button: no run
    MeasuredRun measured;
    measured.results = {1, 2, 3, 4, 5};
    measured.weighted = {0.35L, 3.2L, 2.49L, 12.32L, 0.6075L};
    // The sum of the five weighted figures above.
    measured.sum = 18.9675L;

    listeners.runStarted("Move_RTL_IA32_1");
    listeners.sizeMeasured(Size(1, 2));
    listeners.sizeMeasured(Size(1, 3));
    listeners.runEnded(&measured);
    listeners.runStarted("Move_KYR_PAS_10");
    listeners.sizeMeasured(Size(2, 128));
    listeners.runEnded(nullptr);
    listeners.sizeMeasured(Size(3, 2));  // after the failed run: no run
    listeners.runStarted("Move_RTL_IA32_1");
    listeners.runEnded(&measured);

    const std::vector<BenchmarkRun>& runs = recorder.Data().benchmarks;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].repetition, 0);
    EXPECT_FALSE(runs[0].failed);
    ASSERT_EQ(runs[0].sizes.size(), 2u);
    // Two sizes at 0.5 s and 10 calls each add up to 1.0 s and 20 calls. Halves are exact in
    // binary, so EXPECT_EQ is enough.
    EXPECT_EQ(runs[0].subBenchmarks[0].seconds, 1.0L);
    EXPECT_EQ(runs[0].subBenchmarks[0].calls, 20);
    EXPECT_EQ(runs[0].subBenchmarks[3].weighted, 12.32L);
    EXPECT_EQ(runs[0].sum, 18.9675L);
    EXPECT_TRUE(runs[1].failed);
    // A failed run keeps what was measured before it failed, but not the size reported afterwards.
    EXPECT_EQ(runs[1].sizes.size(), 1u);
    EXPECT_EQ(runs[2].candidate, "Move_RTL_IA32_1");
    // Repetitions are counted per candidate, even with another candidate's run in between.
    EXPECT_EQ(runs[2].repetition, 1);
}

}  // namespace
}  // namespace ostrel::report

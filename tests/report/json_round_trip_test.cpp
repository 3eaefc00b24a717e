// SPDX-License-Identifier: Apache-2.0
// What the program writes as JSON, its comparison reads back.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/run_log.h"
#include "report/benchmark_json.h"
#include "report/json_writer.h"
#include "tests/report/sample_run.h"

namespace ostrel {
namespace {

// Writes a sample run as JSON, reads that text with the comparison's reader and checks that
// context, sums, repetitions and a failure come through. Find looks up a candidate among the
// results read and gives null if it is missing, so each test of a result asserts the pointer
// first. Median works out the expected figure from the sums that were written.
const RunResult* Find(const Run& run, const std::string& name) {
    const auto& results = run.Results();
    const auto found = std::find_if(results.begin(), results.end(),
                                    [&](const RunResult& result) { return result.name == name; });
    return found == results.end() ? nullptr : &*found;
}

// Sorts its own copy, because the caller still compares its values in the order of the
// repetitions. Needs at least one value; of an even count it gives the upper of the two middle
// ones.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(JsonRoundTrip, TheComparisonReadsTheWrittenSums) {
    report::RunData data = report::test::SampleRun(1);
    data.context.processorClass = "Blended_SSE2";
    report::BenchmarkRun failed = report::test::Run("Move_KYR_PAS_10", 0, 1);
    failed.failed = true;
    data.benchmarks.push_back(failed);

    std::vector<Diagnostic> diagnostics;
    const std::vector<ostrel::Run> runs =
        ReadBenchmarkJson("a.json", report::JsonText(data), diagnostics);
    // The message is evaluated only if the check fails, and then there is a first diagnostic to
    // read.
    EXPECT_TRUE(diagnostics.empty()) << diagnostics.front().message;
    ASSERT_EQ(runs.size(), 1u);
    const ostrel::Run& run = runs.front();
    EXPECT_EQ(run.processorClass, "Blended_SSE2");
    EXPECT_EQ(run.clockMhz, "2596.1");
    EXPECT_EQ(run.date, LogDateTimeText(1798081200));  // the sample's 2026-12-24T03:00:00+00:00

    // Three repetitions: their median; one run: its sum; a failed run: failed.
    std::vector<double> kyr;
    for (const report::BenchmarkRun& written : data.benchmarks)
        if (written.candidate == "Move_KYR_SSE2_10") kyr.push_back(static_cast<double>(written.sum));
    const RunResult* median = Find(run, "Move_KYR_SSE2_10");
    ASSERT_NE(median, nullptr);
    ASSERT_EQ(median->sums.size(), 1u);
    EXPECT_NEAR(median->sums[0], Median(kyr), 1e-6 * Median(kyr));
    // The repetitions' own sums come with it, for the statistics.
    ASSERT_EQ(median->repetitions.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(median->repetitions[i], kyr[i], 1e-6 * kyr[i]);
    const RunResult* single = Find(run, "Move_RTL_IA32_1");
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(single->sums.size(), 1u);
    // Entries 0 to 2 are the repetitions of Move_KYR_SSE2_10, so the single run is entry 3.
    EXPECT_NEAR(single->sums[0], static_cast<double>(data.benchmarks[3].sum), 1e-6);
    const RunResult* broken = Find(run, "Move_KYR_PAS_10");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->failed);
}

}  // namespace
}  // namespace ostrel

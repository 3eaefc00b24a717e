// SPDX-License-Identifier: Apache-2.0
// Workload runs as JSON, CSV and text, and read back by the comparison.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report/benchmark_json.h"
#include "report/csv_writer.h"
#include "report/json_writer.h"
#include "report/workload_names.h"
#include "report/workload_text.h"

namespace ostrel::report {
namespace {

// Checks that one set of workload runs comes out right as JSON, CSV, a text table and log lines,
// and that the comparison can read the JSON back. Run builds a candidate's results for two levels
// and two mixes, with speeds multiplied by a scale, and Data combines such runs with a failed one.
// Nearly all expected figures follow from those scales. Speeds are powers of two, so they print as
// whole MB/s of 2^20 bytes.
WorkloadRun Run(const std::string& candidate, int repetition, double scale) {
    WorkloadRun run;
    run.candidate = candidate;
    run.repetition = repetition;
    for (const char* level : {"L1", "DRAM"}) {
        for (const char* mix : {"MixA", "MixB"}) {
            WorkloadResult result{mix, level, 4096, 1000, 50000, 1e-5, 10, 0, 1.5, 37.5, 38.7};
            // At scale 1 MixA runs at 1024 MB/s and MixB at 256. The score below is their
            // geometric mean, sqrt(1024 x 256) = 512 MB/s, or 2^29 bytes a second, and has to be
            // changed along with them.
            result.bytesPerSecond = scale * (std::string(mix) == "MixA" ? 1 << 30 : 1 << 28);
            run.results.push_back(result);
        }
        run.scores.push_back({level, scale * (1 << 29), 10});
    }
    return run;
}

RunData Data() {
    RunData data;
    data.context.processorClass = "Blended_SSE2";
    data.workloadSeed = 42;
    // Move_A's scales 1 and 3 have the median 2, the scale of Move_B's only run, so both show the
    // same figures in the table of medians.
    data.workloads = {Run("Move_A", 0, 1), Run("Move_A", 1, 3), Run("Move_B", 0, 2)};
    WorkloadRun failed;
    failed.candidate = "Move_C";
    failed.failed = true;
    failed.message = "EMMS is missing";
    // A failed run has no mix results but still a score entry for each level, which is how the
    // failure reaches the per-level output.
    failed.scores = {{"L1", 0, 0}, {"DRAM", 0, 0}};
    data.workloads.push_back(failed);
    return data;
}

TEST(WorkloadJson, EntriesInGoogleBenchmarksLayoutWithScoresAndAggregates) {
    const nlohmann::json document = nlohmann::json::parse(JsonText(Data()));
    EXPECT_EQ(document["context"]["workload_seed"], 42);
    const auto& entries = document["benchmarks"];
    // Reports a missing name as a failure by itself, so a bare call is enough to check that an
    // entry exists.
    const auto find = [&](const std::string& name) {
        for (const auto& entry : entries)
            if (entry["name"] == name) return entry;
        ADD_FAILURE() << "no entry " << name;
        return nlohmann::json();
    };
    const auto mix = find("Move_A/Workload/MixA/L1");
    EXPECT_EQ(mix["iterations"], 1000);
    EXPECT_EQ(mix["real_time"], 10.0);
    EXPECT_EQ(mix["time_unit"], "ns");
    EXPECT_EQ(mix["bytes_per_second"], 1 << 30);
    EXPECT_EQ(mix["harness_ns_per_call"], 1.5);
    EXPECT_EQ(mix["sequence_mean_bytes"], 37.5);
    EXPECT_EQ(mix["mix_mean_bytes"], 38.7);
    EXPECT_EQ(mix["repetitions"], 2);
    // The index counts candidates, not entries: both repetitions of Move_A are 0, and Move_B is 1.
    EXPECT_EQ(mix["family_index"], 0);
    const auto score = find("Move_B/Workload/Score/DRAM");
    EXPECT_EQ(score["score"], 2.0 * (1 << 29));
    EXPECT_EQ(score["family_index"], 1);
    const auto median = find("Move_A/Workload/Score/L1_median");
    EXPECT_EQ(median["run_type"], "aggregate");
    // The two repetitions scored 1 and 3 times 2^29, so the median is 2 times that.
    EXPECT_EQ(median["bytes_per_second"], 2.0 * (1 << 29));
    find("Move_A/Workload/MixB/DRAM_cv");
    const auto failed = find("Move_C/Workload/Score/L1");
    EXPECT_EQ(failed["error_occurred"], true);
    EXPECT_EQ(failed["error_message"], "EMMS is missing");
    // Move_B ran once, and a single repetition gets no median or other aggregate.
    for (const auto& entry : entries)
        EXPECT_FALSE(entry["name"].get<std::string>().starts_with("Move_B") &&
                     entry["run_type"] == "aggregate");
}

TEST(WorkloadJson, TheComparisonReadsAScoreTablePerLevel) {
    std::vector<Diagnostic> diagnostics;
    // The type has to be qualified, since the helper function Run above hides it within this
    // namespace.
    const std::vector<ostrel::Run> runs = ReadBenchmarkJson("w.json", JsonText(Data()), diagnostics);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // vector.
    EXPECT_TRUE(diagnostics.empty()) << diagnostics.front().message;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].table, "L1");
    EXPECT_EQ(runs[1].table, "DRAM");
    EXPECT_EQ(runs[0].processorClass, "Blended_SSE2");
    const auto& results = runs[1].Results();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].name, "Move_A");
    // 2^29 / 2^20 = 512 for the first repetition and three times that for the second: the samples
    // are kept apart, not averaged.
    EXPECT_EQ(results[0].sums, (std::vector<double>{512, 1536}));  // MB/s of both repetitions
    EXPECT_EQ(results[1].sums, (std::vector<double>{1024}));
    EXPECT_TRUE(results[2].failed);
}

TEST(WorkloadJson, UnusableScoreEntriesAreNamed) {
    const std::string text = R"({"benchmarks": [
        {"name": "Move_A/Workload/Score/L1", "bytes_per_second": "fast"},
        {"name": "Move_A/Workload/Score/L1", "bytes_per_second": -1},
        {"name": "Move_A/Workload/MixA/L1", "bytes_per_second": 5}]})";
    std::vector<Diagnostic> diagnostics;
    const auto runs = ReadBenchmarkJson("w.json", text, diagnostics);
    EXPECT_TRUE(runs.empty());
    // The third entry is valid but belongs to a mix. The comparison takes scores only, so it
    // yields neither a run nor a message.
    ASSERT_EQ(diagnostics.size(), 3u);  // no context, and the two scores
    EXPECT_EQ(diagnostics[1].message,
              "benchmarks[0]: no \"bytes_per_second\" that is a number of at least 0; skipped");
    // The first 15 characters are just the prefix with the entry's index.
    EXPECT_EQ(diagnostics[2].message.substr(0, 15), "benchmarks[1]: ");
}

TEST(WorkloadNames, SplitAsWritten) {
    WorkloadNameParts parts;
    ASSERT_TRUE(SplitWorkloadName(WorkloadName("Move_X", "MixA", "L2"), parts));
    EXPECT_EQ(parts.candidate, "Move_X");
    EXPECT_EQ(parts.mix, "MixA");
    EXPECT_EQ(parts.level, "L2");
    // In turn: another kind of name, an empty candidate, no level, a part too many, and an empty
    // mix.
    for (const char* other : {"Move_X/Sum", "/Workload/A/L1", "Move_X/Workload/A", "Move_X/Workload/A/L1/2",
                              "Move_X/Workload//L1"})
        EXPECT_FALSE(SplitWorkloadName(other, parts)) << other;
}

TEST(WorkloadCsv, ARowPerMixLevelAndScore) {
    const std::string csv = CsvText(Data());
    // Position 0 means the header comes first, with nothing before it.
    EXPECT_EQ(csv.find("candidate,repetition,level,level_bytes,mix,calls,seconds,ns_per_call,"
                       "bytes_per_second,harness_ns_per_call,status\r\n"),
              0u);
    // The line breaks at both ends of the pattern make it match a whole row, so an extra or
    // missing field is noticed.
    EXPECT_NE(csv.find("\r\nMove_A,0,L1,4096,MixA,1000,1e-05,10,1073741824,1.5,ok\r\n"), std::string::npos);
    // A score belongs to no single mix, so its level size, calls, seconds and harness time stay
    // empty, but the commas keep the columns in place. The speed is 2 x 2^29 = 1073741824.
    EXPECT_NE(csv.find("\r\nMove_B,0,DRAM,,Score,,,10,1073741824,,ok\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\nMove_C,0,L1,,Score,,,,,,Failed: EMMS is missing\r\n"), std::string::npos);
}

TEST(WorkloadText, TablesPerLevelWithMediansScoresAndTheHarness) {
    const std::vector<std::string> lines = WorkloadTableLines(Data().workloads);
    // Has to stop the test here, as fixed line numbers are read below.
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[0], "L1 (4 KiB): MB/s (2^20 bytes a second); Score: their geometric mean");
    EXPECT_EQ(lines[1], "              MixA      MixB     Score");
    // Move_A's medians over its two runs: 2 x (1024, 256, 512).
    EXPECT_EQ(lines[2], "Move_A        2048       512      1024");
    EXPECT_EQ(lines[3], "Move_B        2048       512      1024");
    EXPECT_EQ(lines[4], "Move_C    Failed: EMMS is missing");
    // The second block gives nanoseconds per call, and has no score column.
    EXPECT_EQ(lines[7], "Move_A       10.00     10.00");
    EXPECT_EQ(lines[10], "harness       1.50      1.50");
    EXPECT_EQ(lines[11], "seq mean      37.5      37.5");
    EXPECT_EQ(lines[12], "mix mean      38.7      38.7");
    EXPECT_EQ(lines[13], "");
    EXPECT_TRUE(lines[14].starts_with("DRAM (4 KiB)"));
    EXPECT_EQ(lines.back(), kWorkloadsCheckedText);
    EXPECT_EQ(lines.end()[-2], "");

    const std::vector<std::string> log = WorkloadLogLines(Data().workloads, 42);
    EXPECT_EQ(log[0], "Workloads, seed 42\tlevel\tMixA\tMixB\tScore");
    // The log lists single runs: this is Move_A's first repetition at scale 1, not the median of
    // 2048 shown in the table.
    EXPECT_EQ(log[1], "Move_A\tL1\t1024\t256\t512");
    // A failed run takes one line in all, with "Failed" in the level's column.
    EXPECT_EQ(log.back(), "Move_C\tFailed\tEMMS is missing");
    EXPECT_EQ(SizeText(48 << 10), "48 KiB");
    EXPECT_EQ(SizeText(int64_t{64} << 20), "64 MiB");
    // 1000 is no whole number of KiB, so it stays in bytes and is not rounded.
    EXPECT_EQ(SizeText(1000), "1000 B");
}

}  // namespace
}  // namespace ostrel::report

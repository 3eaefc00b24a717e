// SPDX-License-Identifier: Apache-2.0
#include "report/result_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "report/json_writer.h"
#include "report/result_json.h"
#include "report/scaling_output.h"
#include "report/workload_json.h"
#include "tests/report/sample_run.h"

namespace ostrel::report {
namespace {

using Json = nlohmann::ordered_json;

// Checks that entries mapped from benchmark runs, workload runs and scaling reports go through the
// same aggregation and the same JSON writer. Three builders make one minimal input each and hand
// it to its mapping; the first test turns an aggregated entry of each into two repetitions with
// hand-set figures and compares the four aggregates. The second builds its entries by hand to
// check the numbering, the error entry and run names without enough good repetitions. In both,
// WithAggregates comes first and AppendEntries writes its result, returning the family index that
// follows the last one used.
ResultEntry FirstAggregated(const std::vector<ResultEntry>& entries) {
    const auto found = std::ranges::find_if(entries, [](const ResultEntry& entry) { return entry.aggregated; });
    EXPECT_NE(found, entries.end());
    // EXPECT_NE records a missing entry but does not leave the function, so the end iterator must
    // not be dereferenced here. ASSERT_NE would not compile in a function that returns a value.
    return found == entries.end() ? ResultEntry{} : *found;
}

std::vector<ResultEntry> OfABenchmark() {
    return BenchmarkEntries({test::Run("Move_KYR_SSE2_10", 0, 1)});
}

std::vector<ResultEntry> OfAWorkload() {
    WorkloadRun run;
    run.candidate = "Move_KYR_SSE2_10";
    WorkloadResult result;
    result.mix = "MemmoveGoogleA";
    result.level = "L1";
    result.calls = 1000;
    result.nsPerCall = 12.5;
    result.bytesPerSecond = 1.5e9;
    run.results = {result};
    // The score of level L1 holds the same 1.5e9 and 12.5 as the single result.
    run.scores = {{"L1", 1.5e9, 12.5}};
    return WorkloadEntries({run});
}

std::vector<ResultEntry> OfAScalingFigure() {
    scaling::ScalingPoint point;
    point.threads = 2;
    point.plan.bufferBytes = 16384;
    point.plan.block = 4096;
    // One element per thread, matching threads = 2; 1000 times the block of 4096 gives the
    // 4'096'000 bytes.
    point.perThread = {{0, 1000, 4'096'000, 0.001}, {1, 1000, 4'096'000, 0.001}};
    scaling::ScalingRow row;
    row.name = "Move_KYR_SSE2_10";
    row.points = {point};
    scaling::LevelReport level;
    level.candidates = {row};
    scaling::ScalingReport report;
    // The listed thread counts must agree with the points in the rows, here the single count 2.
    report.threadCounts = {2};
    report.levels = {level};
    return ScalingEntries(report);
}

// The name only labels failures through SCOPED_TRACE; the function is called inside the loop, so
// each kind builds its entries afresh.
struct Kind {
    const char* name;
    std::function<std::vector<ResultEntry>()> entries;
};

// Two repetitions of one entry of each kind, as its mapping makes it: one aggregate step
// and one writer for all three, whatever the entry's counters.
TEST(ResultEntries, EveryKindIsAggregatedAndWrittenTheSameWay) {
    for (const Kind& kind : {Kind{"benchmark", OfABenchmark}, Kind{"workload", OfAWorkload},
                             Kind{"scaling", OfAScalingFigure}}) {
        SCOPED_TRACE(kind.name);
        ResultEntry first = FirstAggregated(kind.entries());
        first.repetitions = 2;
        first.nanoseconds = 10;
        // Copied once the shared fields are set, so both repetitions agree in name, family and
        // counters and are grouped as one run.
        ResultEntry second = first;
        second.repetition = 1;
        second.nanoseconds = 30;
        std::vector<std::string> aggregated, kept;
        // Aggregated counters get the values 1 and 3 in the two repetitions. The others stay as
        // the mapping made them, and their names are kept to check that they are absent from the
        // aggregates.
        for (size_t c = 0; c < first.counters.size(); ++c) {
            (first.counters[c].aggregated ? aggregated : kept).push_back(first.counters[c].name);
            if (!first.counters[c].aggregated) continue;
            first.counters[c].value = 1.0;
            second.counters[c].value = 3.0;
        }
        // Without an aggregated counter the loop over them below would check nothing and still
        // pass.
        ASSERT_FALSE(aggregated.empty());

        Json written = Json::array();
        // One family starting at index 3 leaves 4 as the next free index.
        EXPECT_EQ(AppendEntries(written, WithAggregates({first, second}), 3), 4);
        // The two repetitions come first, then four aggregates. This has to be an ASSERT because
        // the indexing below reaches element 5.
        ASSERT_EQ(written.size(), 6u);
        EXPECT_EQ(written[1]["repetition_index"], 1);
        struct Expected {
            const char* name;
            double time, counter;  // over the times 10 and 30, over the counters' 1 and 3
        };
        // The deviation is the sample one, divided by n - 1: for 10 and 30 it is sqrt((100 + 100)
        // / 1) = 10 * sqrt(2), for 1 and 3 it is sqrt(2). Divided by the means 20 and 2, both give
        // the same cv, sqrt(2) / 2.
        const Expected expected[] = {{"mean", 20, 2},
                                     {"median", 20, 2},
                                     {"stddev", 10 * std::sqrt(2.0), std::sqrt(2.0)},
                                     {"cv", std::sqrt(2.0) / 2, std::sqrt(2.0) / 2}};
        for (size_t a = 0; a < 4; ++a) {
            const Json& entry = written[2 + a];
            const auto& [name, time, counter] = expected[a];
            SCOPED_TRACE(name);
            EXPECT_EQ(entry["name"], first.name + "_" + name);
            EXPECT_EQ(entry["run_name"], first.name);
            EXPECT_EQ(entry["run_type"], "aggregate");
            EXPECT_EQ(entry["family_index"], 3);
            EXPECT_EQ(entry["per_family_instance_index"], 0);
            EXPECT_EQ(entry["repetitions"], 2);
            EXPECT_FALSE(entry.contains("repetition_index"));
            // Index 3 is cv, a ratio, so its unit is not time.
            EXPECT_EQ(entry["aggregate_unit"], a == 3 ? "percentage" : "time");
            // For an aggregate this is the number of repetitions that went into it, not a count of
            // calls.
            EXPECT_EQ(entry["iterations"], 2);
            EXPECT_DOUBLE_EQ(entry["real_time"].get<double>(), time);
            for (const std::string& aggregate : aggregated)
                EXPECT_DOUBLE_EQ(entry[aggregate].get<double>(), counter) << aggregate;
            for (const std::string& other : kept) EXPECT_FALSE(entry.contains(other)) << other;
        }
    }
}

// Families and instances are numbered in the order met; a failed run is Google
// Benchmark's error entry and joins no aggregate, nor does a run name met once.
TEST(ResultEntries, FamiliesInstancesAndFailuresAsGoogleBenchmarkWritesThem) {
    // Every entry claims two repetitions, but only A/1 is passed in twice, and one of those two
    // has failed. No run name therefore has two usable values.
    const auto entry = [](const char* family, const char* name, int repetition, bool failed) {
        ResultEntry result;
        result.family = family;
        result.name = name;
        result.repetition = repetition;
        result.repetitions = 2;
        result.iterations = 5;
        result.nanoseconds = 7;
        // The failed entry carries this counter as well; the expected object at the end shows that
        // it is not written.
        result.counters = {{"score", 1.0, true}};
        result.aggregated = true;
        if (failed) result.error = "Failed";
        return result;
    };
    Json written = Json::array();
    EXPECT_EQ(AppendEntries(written, WithAggregates({entry("A", "A/1", 0, false), entry("A", "A/2", 0, false),
                                                     entry("A", "A/1", 1, true), entry("B", "B/1", 0, false)})),
              2);
    std::vector<std::string> names;
    for (const Json& json : written) names.push_back(json["name"]);
    // Four names without a suffix prove that no aggregate was added, and that entries stay in the
    // order given instead of being grouped by name.
    EXPECT_EQ(names, (std::vector<std::string>{"A/1", "A/2", "A/1", "B/1"}));
    // A/1 comes back as the third entry and gets its first number 0 again, while A/2 took 1 in
    // between.
    EXPECT_EQ(written[2]["per_family_instance_index"], 0);
    EXPECT_EQ(written[1]["per_family_instance_index"], 1);
    EXPECT_EQ(written[3]["family_index"], 1);
    // ordered_json keeps its members in a sequence, so the comparison below also fixes the order
    // of the keys. The entry's 5 iterations and 7 ns must come out as zeros.
    const Json failed = {{"name", "A/1"},      {"family_index", 0},   {"per_family_instance_index", 0},
                         {"run_name", "A/1"},  {"run_type", "iteration"},
                         {"repetitions", 2},   {"repetition_index", 1},
                         {"threads", 1},       {"error_occurred", true},
                         {"error_message", "Failed"},
                         {"iterations", 0},    {"real_time", 0.0},
                         {"cpu_time", 0.0},    {"time_unit", "ns"}};
    EXPECT_EQ(written[2], failed);
}

}  // namespace
}  // namespace ostrel::report

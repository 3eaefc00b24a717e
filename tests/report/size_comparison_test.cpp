// SPDX-License-Identifier: Apache-2.0
#include "report/size_comparison.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report/benchmark_json.h"
#include "report/json_writer.h"
#include "report/size_entries.h"
#include "tests/report/sample_run.h"

namespace ostrel {
namespace {

// Follows per-size figures from benchmark JSON to the comparison's output. The first suite reads
// entry names, each case giving a name, whether it parses and the expected parts, which are left
// out where it does not. The other tests write sample runs as JSON, read them back with
// ReadBenchmarkJson, and pass the runs and the result of CompareRuns to CompareSizes. The panels
// that come out are checked directly and as text, CSV and JSON.
struct NameCase {
    std::string name;
    bool parsed;
    std::string candidate;
    int subBenchmark;
    int64_t size;
};

class SizeEntryNames : public testing::TestWithParam<NameCase> {};

TEST_P(SizeEntryNames, AreReadFromTheEnd) {
    const NameCase& c = GetParam();
    const auto parsed = ParseSizeEntryName(c.name);
    ASSERT_EQ(parsed.has_value(), c.parsed) << c.name;
    // Names that must not parse are done here; their remaining expected fields are only zeros and
    // empty strings.
    if (!parsed) return;
    EXPECT_EQ(parsed->candidate, c.candidate);
    EXPECT_EQ(parsed->subBenchmark, c.subBenchmark);
    EXPECT_EQ(parsed->size, c.size);
}

// Reading from the end lets a candidate contain slashes, as lib/move does. For sub-benchmark 4 the
// size is followed by one more number, so SB4/1/2 has size 1. Sub-benchmark 5, a size of 0,
// trailing characters and an empty or absent candidate are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeEntryNames,
    testing::Values(NameCase{"Move_KYR_SSE2_10/SB1/1024", true, "Move_KYR_SSE2_10", 1, 1024},
                    NameCase{"Move_KYR_SSE2_10/SB4/1/2", true, "Move_KYR_SSE2_10", 4, 1},
                    NameCase{"lib/move/SB2/55", true, "lib/move", 2, 55},
                    NameCase{"Move_KYR_SSE2_10/SB1", false},
                    NameCase{"Move_KYR_SSE2_10/Sum", false},
                    NameCase{"Move_KYR_SSE2_10/SB5/100", false},
                    NameCase{"Move_KYR_SSE2_10/SB1/0", false},
                    NameCase{"Move_KYR_SSE2_10/SB1/12x", false}, NameCase{"SB1/1024", false},
                    NameCase{"/SB1/1024", false}));

// The program's JSON read back: per candidate and sub-benchmark the sizes ascending,
// each the median over the repetitions and sub-benchmark 4's recurrences.
TEST(SizeComparison, TheWrittenSizesComeBackAsMediansPerSize) {
    report::RunData data = report::test::SampleRun(1);
    std::vector<Diagnostic> diagnostics;
    const std::vector<ostrel::Run> runs =
        ReadBenchmarkJson("a.json", report::JsonText(data), diagnostics);
    // The repetitions come back as a single run, since the written file holds aggregates for them.
    ASSERT_EQ(runs.size(), 1u);
    const Comparison comparison = CompareRuns(runs, std::string(kDefaultBaseline));
    const SizeComparison sizes = CompareSizes(runs, comparison);
    ASSERT_EQ(sizes.panels.size(), 2u);  // the sample has sizes of sub-benchmarks 1 and 4
    const SizePanel& four = sizes.panels[1];
    EXPECT_EQ(four.subBenchmark, 4);
    // Size 1 was measured twice per repetition but is listed once.
    EXPECT_EQ(four.sizes, (std::vector<int64_t>{1, 2}));
    ASSERT_EQ(four.columns.size(), 2u);
    EXPECT_EQ(four.columns[0].candidate, "Move_RTL_IA32_1");  // the registry's order
    const SizeColumn& kyr = four.columns[1];
    EXPECT_EQ(kyr.candidate, "Move_KYR_SSE2_10");
    // Size 1: twice in each of three repetitions, 1600 bytes in 0.1 ms scaled by 1, 1.01, 1.02.
    EXPECT_EQ(kyr.points.at(1).samples, 6u);
    // The six values form three equal pairs, and the middle pair belongs to scale 1.01, so the
    // median is about 15.84 million bytes/s. The tolerance of 1 covers the sample cutting its rate
    // to a whole number.
    EXPECT_NEAR(kyr.points.at(1).bytesPerSecond, 1600 / (0.0001 * 1.01), 1);

    const auto text = SizeTextLines(sizes);
    // Sub-benchmark 1's panel takes up the first five lines. The next five are the title, two
    // heading lines and the rows for sizes 1 and 2.
    const std::vector<std::string> panelFour(text.begin() + 5, text.begin() + 10);
    const std::vector<std::string> expected = {
        "Sub-benchmark 4: MB/s at each size in bytes",
        "Candidate  Move_RTL_IA32_1  Move_KYR_SSE2_10",
        "Run                      1                 1",
        "1                       15                15",
        "2                       15                15",
    };
    EXPECT_EQ(panelFour, expected);

    const auto csv = SizeCsvLines(sizes);
    EXPECT_EQ(csv[0],
              "run,source,candidate,sub_benchmark,size,mb_per_second,bytes_per_second,samples");
    // One heading, two candidates at the one size of sub-benchmark 1, and two candidates at two
    // sizes of sub-benchmark 4: 7 lines.
    EXPECT_EQ(csv.size(), 1 + 2 + 2 * 2u);
    // The source is quoted because it contains a comma.
    EXPECT_TRUE(
        csv.back().starts_with("1,\"a.json, medians of the repetitions\",Move_KYR_SSE2_10,4,2,"))
        << csv.back();
    const auto json = nlohmann::json::parse(SizeJsonText(sizes));
    // One curve per panel and candidate, 2 * 2. The last is sub-benchmark 4 of the second
    // candidate, with the same 6 samples as above.
    EXPECT_EQ(json["curves"].size(), 4u);
    EXPECT_EQ(json["curves"][3]["sub_benchmark"], 4);
    EXPECT_EQ(json["curves"][3]["points"][0]["size"], 1);
    EXPECT_EQ(json["curves"][3]["points"][0]["samples"], 6);
}

TEST(SizeComparison, ARunPerRepetitionHasItsOwnSizes) {
    report::RunData data;
    // The scales 1 and 2 make the second repetition take twice as long.
    data.benchmarks = {report::test::Run("Move_RTL_IA32_1", 0, 1),
                       report::test::Run("Move_RTL_IA32_1", 1, 2)};
    // One entry per repetition and no aggregates: read as two runs.
    std::string text = report::JsonText(data);
    nlohmann::json document = nlohmann::json::parse(text);
    auto& entries = document["benchmarks"];
    // remove_if only moves the kept entries to the front and returns their end; erase then drops
    // the rest. An aggregate left behind would stand for both repetitions, and they would no
    // longer be read as separate runs.
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [](const nlohmann::json& e) { return e["run_type"] == "aggregate"; }),
        entries.end());
    std::vector<Diagnostic> diagnostics;
    const std::vector<ostrel::Run> runs = ReadBenchmarkJson("a.json", document.dump(), diagnostics);
    ASSERT_EQ(runs.size(), 2u);
    // The baseline x names no candidate of the file; the sizes still get a column for each run.
    const SizeComparison sizes = CompareSizes(runs, CompareRuns(runs, "x"));
    ASSERT_EQ(sizes.panels[0].columns.size(), 2u);
    // 1024 * 1000 bytes in 1 ms and in 2 ms: 1.024e9 against 0.512e9 bytes/s.
    EXPECT_NEAR(sizes.panels[0].columns[0].points.at(1024).bytesPerSecond /
                    sizes.panels[0].columns[1].points.at(1024).bytesPerSecond,
                2, 1e-6);
}

}  // namespace
}  // namespace ostrel

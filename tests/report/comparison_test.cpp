// SPDX-License-Identifier: Apache-2.0
#include "report/comparison.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report/comparison_output.h"

namespace ostrel {
namespace {

using Status = ComparisonCell::Status;

// The tests here build benchmark runs in memory, pass them to CompareRuns and check the resulting
// table, whose cells are indexed by candidate row first and run column second. The parameterized
// cases look at a single run: status, sum, rank, ratio to the baseline candidate and best mark.
// The later tests cover row order across runs, then the differences found when a candidate has
// repeated sums. The text, CSV and JSON writers take the same Comparison, so their expectations
// follow from the cells the other tests establish.
struct Entry {
    std::string name;
    std::vector<double> sums;
    bool failed = false;
};

// Class, clock and date are fixed so that the output tests can spell them out literally; a test
// that needs other values overwrites the fields of the returned run. The clock is text, which lets
// a test supply an empty or differently written one.
Run MakeRun(const std::string& source, const std::vector<Entry>& entries) {
    Run run;
    run.source = source;
    run.processorClass = "Blended_SSE2";
    run.clockMhz = "2394.5";
    run.date = "12/24/2026 3:10:11 AM";
    for (const Entry& entry : entries) {
        // The result is filled through the pointer, so the sums land in the run that is returned.
        RunResult* result = run.ResultOf(entry.name);
        result->sums = entry.sums;
        result->failed = entry.failed;
    }
    return run;
}

// What a cell should be: status, sum, rank, ratio (negative for none), best.
struct Expected {
    std::string candidate;
    Status status;
    // The defaults from here on let a Failed expectation stop after its status.
    double sum = 0;
    int rank = 0;
    double ratio = -1;
    bool best = false;
};

// The name becomes part of the generated test's name, so it must be unique and hold only letters,
// digits and underscores. The cells may stand in any order, and a candidate left out of them goes
// unchecked.
struct CompareCase {
    std::string name;
    std::vector<Entry> entries;
    std::string baseline;
    std::vector<Expected> cells;
};

class ComparisonCells : public testing::TestWithParam<CompareCase> {};

TEST_P(ComparisonCells, RankRatioAndBestWithinTheRun) {
    const CompareCase& c = GetParam();
    const Comparison comparison = CompareRuns({MakeRun("a", c.entries)}, c.baseline);
    ASSERT_EQ(comparison.runs.size(), 1u);
    for (const Expected& expected : c.cells) {
        // Rows are found by name, since their order is the subject of a separate test.
        const auto row = std::find(comparison.candidates.begin(), comparison.candidates.end(),
                                   expected.candidate);
        // This must stop the test on a missing row, because the iterator is turned into an index
        // next.
        ASSERT_NE(row, comparison.candidates.end()) << expected.candidate;
        const ComparisonCell& cell =
            comparison.cells[static_cast<size_t>(row - comparison.candidates.begin())][0];
        EXPECT_EQ(cell.status, expected.status) << expected.candidate;
        // A cell that is not measured has no expectations beyond its status.
        if (expected.status != Status::Measured) continue;
        EXPECT_EQ(cell.sum, expected.sum) << expected.candidate;
        EXPECT_EQ(cell.rank, expected.rank) << expected.candidate;
        EXPECT_EQ(cell.best, expected.best) << expected.candidate;
        // A negative expectation asks for an absent ratio, not a zero one. In the other branch an
        // absent ratio reads as -1 and fails the comparison instead of being dereferenced.
        if (expected.ratio < 0)
            EXPECT_FALSE(cell.ratio.has_value()) << expected.candidate;
        else
            EXPECT_DOUBLE_EQ(cell.ratio.value_or(-1), expected.ratio) << expected.candidate;
    }
}

// Larger sums rank first, and the ratio is the sum over the baseline's: 2500 / 1000 = 2.5. An
// absent, failed or zero baseline leaves the ratio empty but not the rank. Two sums of 2000 share
// rank 1 and the best mark, so 1000 comes third, not second. The median of 1000, 3000 and 1200 is
// 1200, and of 500 and 700 it is 600, giving 0.5. A result with both a sum and the failed flag
// counts as measured.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparisonCells,
    testing::Values(
        CompareCase{
            "DefaultBaseline",
            {{"Move_RTL_IA32_1", {1000}}, {"Move_KYR_SSE2_10", {2500}}, {"Move_ZEP_Pas_38", {500}}},
            std::string(kDefaultBaseline),
            {{"Move_KYR_SSE2_10", Status::Measured, 2500, 1, 2.5, true},
             {"Move_RTL_IA32_1", Status::Measured, 1000, 2, 1.0, false},
             {"Move_ZEP_Pas_38", Status::Measured, 500, 3, 0.5, false}}},
        CompareCase{"OtherBaseline",
                    {{"Move_RTL_IA32_1", {1000}}, {"Move_KYR_SSE2_10", {2500}}},
                    "Move_KYR_SSE2_10",
                    {{"Move_RTL_IA32_1", Status::Measured, 1000, 2, 0.4, false},
                     {"Move_KYR_SSE2_10", Status::Measured, 2500, 1, 1.0, true}}},
        CompareCase{"BaselineAbsent",
                    {{"Move_KYR_SSE2_10", {2500}}, {"Move_ZEP_Pas_38", {500}}},
                    std::string(kDefaultBaseline),
                    {{"Move_KYR_SSE2_10", Status::Measured, 2500, 1, -1, true},
                     {"Move_ZEP_Pas_38", Status::Measured, 500, 2, -1, false}}},
        CompareCase{"BaselineFailed",
                    {{"Move_RTL_IA32_1", {}, true}, {"Move_ZEP_Pas_38", {500}}},
                    std::string(kDefaultBaseline),
                    {{"Move_RTL_IA32_1", Status::Failed},
                     {"Move_ZEP_Pas_38", Status::Measured, 500, 1, -1, true}}},
        CompareCase{"BaselineOfZero",
                    {{"Move_RTL_IA32_1", {0}}, {"Move_ZEP_Pas_38", {500}}},
                    std::string(kDefaultBaseline),
                    {{"Move_RTL_IA32_1", Status::Measured, 0, 2, -1, false},
                     {"Move_ZEP_Pas_38", Status::Measured, 500, 1, -1, true}}},
        CompareCase{"TiesShareARankAndTheMark",
                    {{"Move_RTL_IA32_1", {1000}},
                     {"Move_KYR_SSE2_10", {2000}},
                     {"Move_ZEP_Pas_38", {2000}},
                     {"Move_KYR_IA32_1", {800}}},
                    std::string(kDefaultBaseline),
                    {{"Move_KYR_SSE2_10", Status::Measured, 2000, 1, 2.0, true},
                     {"Move_ZEP_Pas_38", Status::Measured, 2000, 1, 2.0, true},
                     {"Move_RTL_IA32_1", Status::Measured, 1000, 3, 1.0, false},
                     {"Move_KYR_IA32_1", Status::Measured, 800, 4, 0.8, false}}},
        CompareCase{"SeveralSumsGiveTheMedian",
                    {{"Move_RTL_IA32_1", {1000, 3000, 1200}}, {"Move_ZEP_Pas_38", {500, 700}}},
                    std::string(kDefaultBaseline),
                    {{"Move_RTL_IA32_1", Status::Measured, 1200, 1, 1.0, true},
                     {"Move_ZEP_Pas_38", Status::Measured, 600, 2, 0.5, false}}},
        CompareCase{"SumsOutweighAFailedLine",
                    {{"Move_RTL_IA32_1", {1000}, true}},
                    std::string(kDefaultBaseline),
                    {{"Move_RTL_IA32_1", Status::Measured, 1000, 1, 1.0, true}}}),
    [](const testing::TestParamInfo<CompareCase>& info) { return info.param.name; });

TEST(Comparison, RowsFollowTheRegistryThenTheOrderMetAndMissingCellsStayEmpty) {
    // The first run lists its candidates out of registry order on purpose, and each run has one
    // the registry does not know.
    const Comparison comparison = CompareRuns(
        {MakeRun("a",
                 {{"Move_ZEP_Pas_38", {500}}, {"Loaded_Move", {900}}, {"Move_RTL_IA32_1", {1000}}}),
         MakeRun("b", {{"Another_Move", {100}}, {"Move_RTL_IA32_1", {2000}}})},
        std::string(kDefaultBaseline));
    EXPECT_EQ(comparison.candidates, (std::vector<std::string>{"Move_RTL_IA32_1", "Move_ZEP_Pas_38",
                                                               "Loaded_Move", "Another_Move"}));
    // Row 1 is Move_ZEP_Pas_38, which run b lacks; row 3 is Another_Move, which run a lacks.
    EXPECT_EQ(comparison.cells[1][1].status, Status::Missing);
    EXPECT_EQ(comparison.cells[3][0].status, Status::Missing);
    // Rank and ratio use only the cell's own run: 100 is second to 2000, and 100 / 2000 = 0.05.
    EXPECT_EQ(comparison.cells[3][1].rank, 2);
    EXPECT_DOUBLE_EQ(*comparison.cells[3][1].ratio, 0.05);
}

TEST(ComparisonOutput, TextTableHasTheHeaderLinesCellsAndLegend) {
    // The type is qualified because inside a TEST body the plain name finds the member function
    // testing::Test::Run first.
    ostrel::Run second =
        MakeRun("b.json", {{"Move_RTL_IA32_1", {2000}}, {"Move_ZEP_Pas_38", {}, true}});
    // An empty class or clock prints as a question mark, and the clock then loses its unit too.
    second.processorClass.clear();
    second.clockMhz.clear();
    second.date = "2026-12-24T04:00:00Z";
    const Comparison comparison =
        CompareRuns({MakeRun("a.txt, block at line 1",
                             {{"Move_RTL_IA32_1", {1000}}, {"Move_KYR_SSE2_10", {12500}}}),
                     second},
                    std::string(kDefaultBaseline));
    // The whole list is compared, so spacing counts. Two characters are kept for the best mark,
    // and sums are right-aligned to the widest in their column, here 12500. A missing cell shows a
    // dash, a failed one the word. With single sums there is nothing to test, so no table of
    // differences may appear.
    const std::vector<std::string> expected = {
        "Run               1                       2",
        "Class             Blended_SSE2            ?",
        "Clock             2394.5 MHz              ?",
        "Date              12/24/2026 3:10:11 AM   2026-12-24T04:00:00Z",
        "Move_RTL_IA32_1      1000 #2 1.00         * 2000 #1 1.00",
        "Move_KYR_SSE2_10  * 12500 #1 12.50          -",
        "Move_ZEP_Pas_38     -                       Failed",
        "",
        "Cells: the sum of the weighted results in MB/s (larger is better), the rank in the",
        "run, the ratio to Move_RTL_IA32_1; * the best of the run. Several sums of one",
        "candidate in a run give their median.",
        "Run 1: a.txt, block at line 1",
        "Run 2: b.json",
    };
    EXPECT_EQ(ComparisonTextLines(comparison), expected);
}

TEST(ComparisonOutput, CsvAndJsonHoldTheSameCells) {
    // The source holds a comma and quotes to exercise CSV quoting, and the name holds a byte that
    // is not valid UTF-8.
    ostrel::Run run =
        MakeRun("a, \"quoted\".txt", {{"Move_RTL_IA32_1", {1000}}, {"Bad\xFFName", {250}}});
    // A decimal comma must come out as a point, or it would split the CSV field and could not be a
    // JSON number.
    run.clockMhz = "2394,5";
    const Comparison comparison = CompareRuns({run}, std::string(kDefaultBaseline));

    const auto csv = ComparisonCsvLines(comparison);
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[0],
              "run,source,class,clock_mhz,date,candidate,status,sum,sums,rank,ratio,best,"
              "repetitions,against_run,median_ratio,ratio_low,ratio_high,p_value,clear_difference,"
              "baseline_median_ratio,baseline_ratio_low,baseline_ratio_high,baseline_p_value,"
              "baseline_clear_difference");
    // The source is quoted with its inner quotes doubled. After the sum of 1000 come the number of
    // sums, the rank, the ratio, the best mark and the repetitions. The difference columns are
    // empty but keep their commas, so the row still matches the header.
    EXPECT_EQ(
        csv[1],
        "1,\"a, \"\"quoted\"\".txt\",Blended_SSE2,2394.5,12/24/2026 3:10:11 AM,Move_RTL_IA32_1,"
        "measured,1000,1,1,1,true,1,,,,,,,,,,,");
    // CSV passes the invalid byte through unchanged.
    EXPECT_EQ(csv[2],
              "1,\"a, \"\"quoted\"\".txt\",Blended_SSE2,2394.5,12/24/2026 3:10:11 AM,Bad\xFFName,"
              "measured,250,1,2,0.25,false,1,,,,,,,,,,,");

    // Parsing is a check in itself: the parser throws on invalid UTF-8.
    const nlohmann::json json = nlohmann::json::parse(ComparisonJsonText(comparison));
    EXPECT_EQ(json["baseline"], "Move_RTL_IA32_1");
    EXPECT_EQ(json["runs"][0]["clock_mhz"], 2394.5);
    EXPECT_EQ(json["runs"][0]["source"], "a, \"quoted\".txt");
    // As read: only the terminal's table escapes; JSON replaces what is not UTF-8.
    EXPECT_EQ(json["candidates"][1]["name"], "Bad\xEF\xBF\xBDName");
    const auto& cell = json["candidates"][1]["cells"][0];
    EXPECT_EQ(cell["status"], "measured");
    EXPECT_EQ(cell["sum"], 250);
    EXPECT_EQ(cell["rank"], 2);
    EXPECT_EQ(cell["ratio"], 0.25);
    EXPECT_EQ(cell["best"], false);
}

// Nine sums per candidate and run: the noise of a busy machine, and a real change.
std::vector<Run> RepeatedRuns() {
    // The median is 1001, with a spread of about one percent either way.
    const std::vector<double> quiet = {1000, 1012, 995, 1003, 990, 1008, 999, 1005, 1001};
    std::vector<double> same, slower;
    for (size_t i = 0; i < quiet.size(); ++i) {
        // Rotating by four and adding 1 gives nearly the same distribution in another order: the
        // first value is 990 + 1 = 991, and the median 1002.
        same.push_back(quiet[(i + 4) % quiet.size()] + 1);
        // A uniform loss of a fifth, far outside the spread; the median becomes 800.8.
        slower.push_back(quiet[i] * 0.8);
    }
    // Run c has one sum for the first candidate and nothing for the second, which covers both ways
    // a difference can be unavailable.
    return {MakeRun("a", {{"Move_RTL_IA32_1", quiet}, {"Move_KYR_SSE2_10", quiet}}),
            MakeRun("b", {{"Move_RTL_IA32_1", same}, {"Move_KYR_SSE2_10", slower}}),
            MakeRun("c", {{"Move_RTL_IA32_1", {1000}}})};
}

TEST(ComparisonDifferences, NoiseIsNoClearDifferenceARealChangeIs) {
    // Without a third argument the first run is the one compared against.
    const Comparison comparison = CompareRuns(RepeatedRuns(), std::string(kDefaultBaseline));
    ASSERT_TRUE(HasDifferences(comparison));
    EXPECT_FALSE(comparison.cells[0][0].difference);  // the baseline run itself
    // This member compares one candidate with itself in the baseline run, whereas againstBaseline
    // compares two candidates inside one run.
    const auto& noise = comparison.cells[0][1].difference;
    ASSERT_TRUE(noise);
    EXPECT_FALSE(noise->clear);
    EXPECT_GT(noise->pValue, 0.05);
    // Both bounds are optional, so they are checked before use. For noise the interval has to
    // straddle 1.
    ASSERT_TRUE(noise->low && noise->high);
    EXPECT_LT(*noise->low, 1);
    EXPECT_GT(*noise->high, 1);
    const auto& slower = comparison.cells[1][1].difference;
    ASSERT_TRUE(slower);
    EXPECT_TRUE(slower->clear);
    EXPECT_DOUBLE_EQ(slower->ratio, 0.8);
    EXPECT_LT(slower->pValue, 0.001);
    // The whole interval lies below 1, in agreement with the clear flag.
    EXPECT_LT(*slower->high, 1);
    // A single sum cannot be tested.
    EXPECT_FALSE(comparison.cells[0][2].difference);

    // Within a run, against the baseline candidate: the same sums in run 1, slower in run 2.
    EXPECT_FALSE(comparison.cells[0][0].againstBaseline);  // the baseline itself
    // Both candidates were given the identical list in this run, so the ratio is exactly 1.
    const auto& equal = comparison.cells[1][0].againstBaseline;
    ASSERT_TRUE(equal);
    EXPECT_DOUBLE_EQ(equal->ratio, 1);
    EXPECT_FALSE(equal->clear);
    const auto& behind = comparison.cells[1][1].againstBaseline;
    ASSERT_TRUE(behind);
    EXPECT_TRUE(behind->clear);
    EXPECT_LT(*behind->high, 1);
    EXPECT_FALSE(comparison.cells[1][2].againstBaseline);  // not in run 3

    // Against the second run the change is the inverse one.
    const Comparison turned = CompareRuns(RepeatedRuns(), std::string(kDefaultBaseline), 1);
    // The third argument is a zero-based index, so 1 selects run b, and the ratio for run a
    // becomes 1 / 0.8 = 1.25.
    EXPECT_DOUBLE_EQ(turned.cells[1][0].difference->ratio, 1 / 0.8);
    // Run b is now the baseline run and has no difference from itself.
    EXPECT_FALSE(turned.cells[1][1].difference);
}

TEST(ComparisonDifferences, TextCsvAndJsonCarryThem) {
    const Comparison comparison = CompareRuns(RepeatedRuns(), std::string(kDefaultBaseline));
    const auto lines = ComparisonTextLines(comparison);
    // The heading is found by its prefix, and the rows under it are then read by indexing from the
    // iterator.
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Against run 1");
    });
    ASSERT_NE(heading, lines.end());
    // The baseline run gets no column of its own here.
    EXPECT_EQ(*heading, "Against run 1     Run 2                            Run 3");
    EXPECT_TRUE(heading[1].starts_with("Move_RTL_IA32_1   1.001 [")) << heading[1];
    // The tilde marks a difference that is not clear, and the dash stands for run 3, whose single
    // sum gives none.
    EXPECT_TRUE(heading[1].ends_with(" ~   -")) << heading[1];
    EXPECT_TRUE(heading[2].starts_with("Move_KYR_SSE2_10  0.800 [")) << heading[2];
    EXPECT_NE(heading[2].find("p<0.001"), std::string::npos) << heading[2];
    // A clear difference carries no tilde.
    EXPECT_EQ(heading[2].find('~'), std::string::npos) << heading[2];

    // Here each run has a column, since the comparison is made within the run.
    const auto against = std::find(lines.begin(), lines.end(),
                                   "Against Move_RTL_IA32_1  Run 1                            Run 2"
                                   "                          Run 3");
    ASSERT_NE(against, lines.end());
    EXPECT_TRUE(against[1].starts_with("Move_KYR_SSE2_10         1.000 [")) << against[1];
    // The dash is run 3, where this candidate was not measured.
    EXPECT_TRUE(against[1].ends_with("   -")) << against[1];
    EXPECT_EQ(against[2], "");  // the baseline candidate has no row of its own

    const auto csv = ComparisonCsvLines(comparison);
    // Rows by candidate, then run: Move_KYR_SSE2_10 in run 2 is the fifth.
    EXPECT_TRUE(csv[5].find(",measured,800.8") != std::string::npos) << csv[5];
    // The last column is the clear flag against the baseline candidate.
    EXPECT_TRUE(csv[5].ends_with(",true")) << csv[5];
    // These are nine repetitions, compared with run 1, at a median ratio of 0.8.
    EXPECT_NE(csv[5].find(",9,1,0.8,"), std::string::npos) << csv[5];

    const nlohmann::json json = nlohmann::json::parse(ComparisonJsonText(comparison));
    // Runs are numbered from 1 in the output, although CompareRuns counts them from 0.
    EXPECT_EQ(json["baseline_run"], 1);
    const auto& cell = json["candidates"][1]["cells"][1];
    EXPECT_EQ(cell["repetitions"], 9);
    // This comparison is exact, so the number written must parse back to 0.8 itself.
    EXPECT_EQ(cell["against_baseline_run"]["median_ratio"], 0.8);
    EXPECT_EQ(cell["against_baseline_run"]["clear_difference"], true);
    EXPECT_LT(cell["against_baseline_run"]["ratio_high"].get<double>(), 1);
    // An unavailable difference leaves its key out altogether instead of writing a null.
    EXPECT_FALSE(json["candidates"][0]["cells"][2].contains("against_baseline_run"));
    EXPECT_EQ(cell["against_baseline"]["clear_difference"], true);
    EXPECT_FALSE(json["candidates"][0]["cells"][0].contains("against_baseline"));
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/size_winners.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report/benchmark_json.h"

namespace ostrel {
namespace {

// One figure of a small benchmark file: "A/SB1/2" at mb MB/s.
struct Figure {
    std::string candidate;
    int subBenchmark;
    int64_t size;
    // In units of 1024 * 1024 bytes per second; RunsOf multiplies by that to get the
    // bytes_per_second of the entry.
    double mb;
};

// A --bench JSON file of those figures, a sum for each candidate; those in failed
// have a failed run instead.
std::vector<Run> RunsOf(const std::vector<Figure>& figures, const std::vector<std::string>& failed = {}) {
    nlohmann::json entries = nlohmann::json::array();
    std::vector<std::string> candidates;
    for (const Figure& figure : figures) {
        entries.push_back({{"name", figure.candidate + "/SB" + std::to_string(figure.subBenchmark) + "/" +
                                        std::to_string(figure.size)},
                           {"run_type", "iteration"},
                           {"repetition_index", 0},
                           {"bytes_per_second", figure.mb * 1024 * 1024}});
        // Keeps the candidates in the order first met and each of them once, so that each gets a
        // single sum below. The list is short enough for a linear search.
        if (std::ranges::find(candidates, figure.candidate) == candidates.end())
            candidates.push_back(figure.candidate);
    }
    for (const std::string& candidate : candidates) {
        nlohmann::json sum = {{"name", candidate + "/Sum"}, {"run_type", "iteration"}, {"repetition_index", 0}};
        // The failure is marked on the sum only; the candidate's size entries stay in the file
        // with their figures. A name in failed that has no figures adds no entry.
        if (std::ranges::find(failed, candidate) != failed.end())
            sum["error_occurred"] = true;
        else
            sum["score"] = 1000;
        entries.push_back(sum);
    }
    std::vector<Diagnostic> diagnostics;
    const nlohmann::json document = {{"context", {{"date", "2026-12-31T01:00:00+00:00"}}}, {"benchmarks", entries}};
    std::vector<Run> runs = ReadBenchmarkJson("b.json", document.dump(), diagnostics);
    // Diagnostics are checked only when there are figures, so the case with an empty document may
    // produce some. The message is read only if the check fails, when the list has a first
    // element.
    if (!figures.empty()) EXPECT_TRUE(diagnostics.empty()) << diagnostics.front().message;
    return runs;
}

// "0-3 A (2-3) | 4- B (4-5)": the classes' counts, winner and the sizes measured.
std::string Classes(const SizeWinners& winners) {
    std::string text;
    // The last class is open: its last count is INT32_MAX and is printed as nothing, as in "4- B".
    // No classes give an empty string.
    for (const WinnerClass& c : winners.classes)
        text += (text.empty() ? "" : " | ") + std::to_string(c.firstCount) + "-" +
                (c.lastCount == INT32_MAX ? "" : std::to_string(c.lastCount)) + " " + c.winner + " (" +
                std::to_string(c.firstSize) + "-" + std::to_string(c.lastSize) + ")";
    return text;
}

struct WinnersCase {
    // Only describes the case to the reader. The suite is instantiated without a name generator,
    // so the tests are numbered and this may contain spaces.
    std::string what;
    std::vector<Figure> figures;
    // Used twice: as the runs to mark as failed, and as the list FindSizeWinners must report.
    std::vector<std::string> failed;
    std::string classes;
};

class SizeWinnerClasses : public testing::TestWithParam<WinnersCase> {};

// The geometric mean can decide differently from the plain one. In the case with two
// sub-benchmarks, A has sqrt(100 * 10) = 31.6 at size 2 and B has sqrt(60 * 20) = 34.6, so B wins,
// although A's plain mean of 55 is above B's 40.
TEST_P(SizeWinnerClasses, GroupTheSizesWhereTheWinnerStays) {
    const WinnersCase& c = GetParam();
    // The second argument names candidates that may not win, whatever their figures.
    const SizeWinners winners = FindSizeWinners(RunsOf(c.figures, c.failed), {"Move_Composed"});
    EXPECT_EQ(Classes(winners), c.classes);
    EXPECT_EQ(winners.failed, c.failed);
}

// Classes cover every count from 0 up without gaps. A class begins at the first measured size its
// winner takes, and the counts before it belong to the class below: A wins at 2 and 3, B at 5 and
// 7, so count 4 goes to A. In the tie case A and B both have 10 at size 2 and A is met first;
// three are level at 3 and A stays; at 4, B's 31 beats 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeWinnerClasses,
    testing::Values(
        WinnersCase{"the winner changes between sizes",
                    {{"A", 1, 2, 10}, {"A", 1, 3, 20}, {"A", 1, 5, 30}, {"A", 1, 7, 40},
                     {"B", 1, 2, 5}, {"B", 1, 3, 10}, {"B", 1, 5, 60}, {"B", 1, 7, 80}},
                    {},
                    "0-4 A (2-3) | 5- B (5-7)"},
        WinnersCase{"a tie keeps the winner of the size before; at the first size the first met wins",
                    {{"A", 1, 2, 10}, {"A", 1, 3, 20}, {"A", 1, 4, 30}, {"B", 1, 2, 10}, {"B", 1, 3, 20},
                     {"B", 1, 4, 31}, {"C", 1, 2, 9}, {"C", 1, 3, 20}, {"C", 1, 4, 1}},
                    {},
                    "0-3 A (2-3) | 4- B (4-4)"},
        WinnersCase{"one size measured: one class of every count",
                    {{"A", 2, 128, 100}, {"B", 2, 128, 200}}, {}, "0- B (128-128)"},
        WinnersCase{"a candidate that failed in a run is not judged",
                    {{"A", 1, 2, 10}, {"B", 1, 2, 5}, {"C", 1, 2, 50}}, {"C"}, "0- A (2-2)"},
        WinnersCase{"a size of two sub-benchmarks: the geometric mean of both decides",
                    {{"A", 1, 2, 100}, {"A", 4, 2, 10}, {"B", 1, 2, 60}, {"B", 4, 2, 20}, {"A", 4, 1, 10},
                     {"B", 4, 1, 5}},
                    {},
                    "0-1 A (1-1) | 2- B (2-2)"},
        WinnersCase{"a candidate missing a sub-benchmark at a size is not judged there",
                    {{"A", 1, 2, 100}, {"A", 4, 2, 10}, {"B", 1, 2, 500}}, {}, "0- A (2-2)"},
        WinnersCase{"a composed move of an earlier run is no winner",
                    {{"A", 1, 2, 10}, {"Move_Composed", 1, 2, 50}}, {}, "0- A (2-2)"},
        WinnersCase{"no figures at a size: no class", {}, {}, ""}));

TEST(SizeWinners, TheTableTellsTheLeadOverTheNextBestAsTextCsvAndJson) {
    // B leads A by 2x and 3x over its class: a geometric mean of 2.449..., 144.9 % ahead.
    const SizeWinners winners = FindSizeWinners(
        RunsOf({{"A", 1, 2, 10}, {"A", 1, 3, 10}, {"A", 1, 4, 30}, {"B", 1, 2, 5}, {"B", 1, 3, 20}, {"B", 1, 4, 90},
                {"C", 1, 2, 1}, {"C", 1, 3, 1}, {"C", 1, 4, 1}, {"D", 1, 2, 100}},
               {"D"}));
    // Size 2 goes to A, 3 and 4 to B. D's 100 at size 2 would have won there had its run not
    // failed.
    ASSERT_EQ(winners.classes.size(), 2u);
    EXPECT_EQ(winners.classes[0].nextBest, "B");
    // The lead is a fraction: 10 against B's 5 is twice as fast, so 1.0, which the table shows as
    // 100 %.
    EXPECT_DOUBLE_EQ(winners.classes[0].lead, 1.0);
    EXPECT_EQ(winners.classes[1].nextBest, "A");
    EXPECT_NEAR(winners.classes[1].lead, std::sqrt(6.0) - 1, 1e-12);
    // A class with several sizes shows their range and, in brackets, how many were measured; a
    // single size stands alone. Notes follow the table, among them the candidates left out and the
    // source of each run.
    const std::vector<std::string> expected = {
        "The fastest candidate at each size, in classes of counts it wins",
        "Counts    Sizes measured  Winner  Next best  Lead",
        "0 to 2    2               A       B          100.0 %",
        "3 and up  3 to 4 (2)      B       A          144.9 %",
        "",
        "A candidate's figure at a size: the geometric mean of its MB/s in the",
        "sub-benchmarks measuring that size, each the median over the runs. Lead:",
        "how much faster the winner is than the next best over the class's sizes.",
        "Left out, failed in a run: D",
        "Run 1: b.json",
    };
    EXPECT_EQ(WinnerTextLines(winners), expected);
    const std::vector<std::string> csv = WinnerCsvLines(winners);
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[0], "first_count,last_count,first_size,last_size,sizes,winner,next_best,lead_percent");
    // Counts 0 to 2, sizes 2 to 2, one size measured; a whole percentage has no decimals here.
    EXPECT_EQ(csv[1], "0,2,2,2,1,A,B,100");
    // CSV and JSON give the open end as the number INT32_MAX, where the text says "and up". Only
    // the start of the line is compared because the lead has more decimals than the table shows.
    EXPECT_TRUE(csv[2].starts_with("3,2147483647,3,4,2,B,A,144.9")) << csv[2];
    const auto json = nlohmann::json::parse(WinnerJsonText(winners));
    EXPECT_EQ(json["runs"], nlohmann::json::array({"b.json"}));
    EXPECT_EQ(json["failed"], nlohmann::json::array({"D"}));
    EXPECT_EQ(json["classes"][1]["first_count"], 3);
    EXPECT_EQ(json["classes"][1]["last_count"], INT32_MAX);
    EXPECT_EQ(json["classes"][1]["winner"], "B");
    EXPECT_EQ(json["classes"][1]["sizes"], 2);
    // (sqrt(6) - 1) * 100 = 144.949, to three decimals.
    EXPECT_NEAR(json["classes"][1]["lead_percent"].get<double>(), 144.949, 1e-3);
}

}  // namespace
}  // namespace ostrel

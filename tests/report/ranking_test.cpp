// SPDX-License-Identifier: Apache-2.0
#include "report/ranking.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrel {
namespace {

// Checks the ranking from its parts up: grades, normalised figures, majority values and intervals
// first, then RankCandidates on made-up figures. A figure belongs to a level, a mix that acts as
// judge, a candidate and a sample, and Figures builds lists of them from short tables. Each
// ranking holds two orders, one by the majority of the grades and one by the geometric mean, and
// the tests cover where these differ, tie or leave something out.
TEST(Ranking, GradesAreSixEqualBandsOfTheNormalisedFigure) {
    // Grade g begins at g / 6, that bound included: 1/6 already gives 1, while 0.83 is just short
    // of 5/6 and stays at 4. The figure 1 would begin a seventh band and is counted in the top
    // one.
    const std::vector<std::pair<double, int>> cases{
        {0, 0}, {0.16, 0}, {1.0 / 6, 1}, {0.5, 3}, {0.83, 4}, {5.0 / 6, 5}, {1, 5}};
    for (const auto& [normalised, grade] : cases) EXPECT_EQ(GradeOf(normalised), grade) << normalised;
    // (30 - 10) / (50 - 10) is 0.5. With equal ends, as in the next check, the same quotient would
    // be 0 / 0, so that case needs its own answer.
    EXPECT_DOUBLE_EQ(Normalised(30, 10, 50), 0.5);
    EXPECT_DOUBLE_EQ(Normalised(7, 7, 7), 1);  // all equal: all best
}

TEST(Ranking, MajorityValueTakesTheLowerMedianOutAgainAndAgain) {
    // The first case sorted is 1 2 3 4: out goes the lower median 2, then 3 from 1 3 4, then 1
    // from 1 4, and 4 is left.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases{
        {{4, 1, 3, 2}, {2, 3, 1, 4}},
        {{5, 5, 0, 5, 5}, {5, 5, 5, 0, 5}},
        {{3}, {3}},
    };
    for (const auto& [grades, value] : cases) EXPECT_EQ(MajorityValue(grades), value);
}

TEST(Ranking, TheMedianIntervalIsTheWholeRangeUpToEightValues) {
    const std::vector<std::pair<int, std::pair<double, double>>> cases{
        {2, {1, 2}}, {8, {1, 8}}, {9, {2, 8}}, {17, {5, 13}}};
    for (const auto& [n, interval] : cases) {
        std::vector<double> values;
        // The values run from n down to 1, so the function has to sort them itself, and each
        // expected bound is also its place in sorted order.
        for (int i = n; i >= 1; --i) values.push_back(i);
        EXPECT_EQ(MedianInterval(values), interval) << n;
    }
}

// figures[candidate] = a value per judge; each sample scales them by its factor.
std::vector<RankFigure> Figures(const std::string& level,
                                const std::map<std::string, std::vector<double>>& figures,
                                const std::vector<double>& samples = {1}) {
    // Judges are named by position, so values at the same index in two candidates' lists belong to
    // the same mix. With the default single sample of factor 1, the figures pass unchanged.
    std::vector<RankFigure> all;
    for (size_t s = 0; s < samples.size(); ++s)
        for (const auto& [candidate, values] : figures)
            for (size_t j = 0; j < values.size(); ++j)
                all.push_back({level, "mix" + std::to_string(j), candidate, s, values[j] * samples[s]});
    return all;
}

TEST(Ranking, OneOutstandingMixLiftsTheGeometricMeanButNotTheMedianGrade) {
    // In mix0 the 100000 gives A grade 5 and presses B down to 0. In the other four mixes the
    // range is 10 to 50, so B gets 5, C gets 0, and A gets 1 for (20 - 10) / 40 = 0.25. The
    // geometric means are about 110 for A, 50 for B and 10 for C, so the two orders part.
    const auto rankings = RankCandidates(
        Figures("L1", {{"A", {100000, 20, 20, 20, 20}}, {"B", {50, 50, 50, 50, 50}},
                       {"C", {10, 10, 10, 10, 10}}}),
        {});
    ASSERT_EQ(rankings.size(), 1u);
    const Ranking& ranking = rankings[0];
    EXPECT_EQ(ranking.level, "L1");
    ASSERT_EQ(ranking.candidates.size(), 3u);
    const std::vector<std::tuple<std::string, int, int, int>> expected{
        {"B", 1, 5, 2}, {"A", 2, 1, 1}, {"C", 3, 0, 3}};  // name, MJ rank, median grade, GM rank
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [name, majority, grade, geometric] = expected[i];
        EXPECT_EQ(ranking.candidates[i].name, name);
        EXPECT_EQ(ranking.candidates[i].majorityRank, majority) << name;
        EXPECT_EQ(ranking.candidates[i].medianGrade, grade) << name;
        EXPECT_EQ(ranking.candidates[i].geometricRank, geometric) << name;
    }
    EXPECT_TRUE(ranking.ordersDiffer);
    EXPECT_DOUBLE_EQ(ranking.candidates[0].geometricMean, 50);
    EXPECT_FALSE(ranking.candidates[0].interval);  // one run: no interval, no tie
    EXPECT_FALSE(ranking.candidates[0].tiedWithNextByMajority);
}

TEST(Ranking, EqualMedianGradesAreBrokenByTheNextMedianAndEqualValuesShareARank) {
    // W and Z fix every mix's worst and best, so a grade is the figure's sixth of 100:
    // X grades 5, 3, 3 and Y 3, 3, 0, both with the median 3; Y2 is Y again.
    const auto rankings = RankCandidates(
        Figures("L2", {{"W", {0, 0, 0}}, {"X", {100, 55, 55}}, {"Y", {55, 55, 0}},
                       {"Y2", {55, 55, 0}}, {"Z", {100, 100, 100}}}),
        {});
    const Ranking& ranking = rankings.at(0);
    std::vector<std::tuple<std::string, int, int>> got;  // name, rank, median grade
    for (const RankedCandidate& candidate : ranking.candidates)
        got.emplace_back(candidate.name, candidate.majorityRank, candidate.medianGrade);
    // With the first median out, X gives 3 next and Y gives 0, so X is ahead. Y and Y2 share rank
    // 3, and W then has rank 5, not 4.
    EXPECT_EQ(got, (std::vector<std::tuple<std::string, int, int>>{
                       {"Z", 1, 5}, {"X", 2, 3}, {"Y", 3, 3}, {"Y2", 3, 3}, {"W", 5, 0}}));
}

TEST(Ranking, OverlappingIntervalsOfTheRunsAreTies) {
    // Runs scale each candidate's figures; A and B overlap, C lies far below.
    std::vector<RankFigure> figures = Figures("L1", {{"A", {100, 100}}, {"B", {98, 98}}},
                                              {1.0, 0.97, 1.03});
    // C needs a call of its own because its factors differ from those of A and B.
    for (RankFigure& figure : Figures("L1", {{"C", {50, 50}}}, {1.0, 0.99, 1.01}))
        figures.push_back(figure);
    const Ranking ranking = RankCandidates(figures, {}).at(0);
    ASSERT_EQ(ranking.candidates.size(), 3u);
    EXPECT_EQ(ranking.candidates[0].name, "A");
    EXPECT_EQ(ranking.candidates[0].samples, 3u);
    ASSERT_TRUE(ranking.candidates[0].interval);
    // Three samples are too few to trim, so A spans 97 to 103. B spans 95.06 to 100.94 and
    // overlaps it; C ends at 50.5, far below B.
    EXPECT_DOUBLE_EQ(ranking.candidates[0].interval->first, 97);
    EXPECT_DOUBLE_EQ(ranking.candidates[0].interval->second, 103);
    EXPECT_TRUE(ranking.candidates[0].tiedWithNextByMajority);
    EXPECT_TRUE(ranking.candidates[0].tiedWithNextByGeometric);
    EXPECT_FALSE(ranking.candidates[1].tiedWithNextByMajority);
    EXPECT_FALSE(ranking.candidates[2].tiedWithNextByMajority);  // the last has no next one
}

TEST(Ranking, FailuresAndMixesMissingForSomeAreLeftOutAndSaid) {
    std::vector<RankFigure> figures =
        Figures("L1", {{"A", {100, 10}}, {"B", {50, 20}}, {"F", {1, 1}}});
    // B has no figure for this mix, so it cannot judge the two of them and is named in leftOut.
    figures.push_back({"L1", "only A's", "A", 0, 5});
    for (RankFigure& figure : Figures("DRAM", {{"A", {10}}, {"B", {20}}})) figures.push_back(figure);
    const auto rankings = RankCandidates(figures, {{"L1", "F"}});
    // One ranking for each level and one over all. L1 stands before DRAM, so the levels are not
    // sorted by name.
    ASSERT_EQ(rankings.size(), 3u);
    EXPECT_EQ(rankings[0].level, "L1");
    EXPECT_EQ(rankings[0].failed, std::vector<std::string>{"F"});
    EXPECT_EQ(rankings[0].leftOut, std::vector<std::string>{"only A's"});
    EXPECT_EQ(rankings[0].judges, (std::vector<std::string>{"mix0", "mix1"}));
    EXPECT_EQ(rankings[0].candidates.size(), 2u);
    EXPECT_EQ(rankings[1].level, "DRAM");
    EXPECT_EQ(rankings[1].candidates.at(0).name, "B");
    // Over all levels: each level's judges together, the failed candidate out.
    EXPECT_EQ(rankings[2].level, "Overall");
    EXPECT_EQ(rankings[2].judges, (std::vector<std::string>{"L1 mix0", "L1 mix1", "DRAM mix0"}));
    // F failed at L1 only, yet that is enough to keep it out of the overall ranking.
    EXPECT_EQ(rankings[2].failed, std::vector<std::string>{"F"});
    EXPECT_EQ(rankings[2].candidates.at(0).name, "B");  // grades 0, 5, 5 against A's 5, 0, 0
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/ranking.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "report/statistics.h"

namespace ostrel {

namespace {

// The figures of one ranking, keyed by candidate and judge: the samples' values.
using Samples = std::map<size_t, double>;  // sample -> value
// What RankTable works on: one for each level, and one over all levels whose judges carry the
// level in their name. A candidate may have figures and still be in the failed set, which then
// takes precedence.
struct Table {
    std::vector<std::string> candidates;  // in the order met
    std::vector<std::string> judges;      // in the order met
    std::map<std::pair<std::string, std::string>, Samples> figures;  // (candidate, judge)
    std::set<std::string> failed;
};

// A linear search that keeps the order of first appearance, which a set would lose.
void AddUnique(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Sums logarithms so that a long product can't overflow: 100 and 400 give 200. One zero makes the
// mean 0, since its logarithm is minus infinity. The values must not be empty, or the division is
// 0 by 0.
double GeometricMean(const std::vector<double>& values) {
    double logs = 0;
    for (const double value : values) logs += std::log(value);
    return std::exp(logs / static_cast<double>(values.size()));
}

// Ranks 1, 2, ... by better(a, b); candidates neither better than the other share one.
template <typename Better>
std::vector<int> Ranks(const std::vector<size_t>& order, Better better) {
    // Only neighbours are compared, so the order must already be sorted by the same comparison.
    // With order 2, 0, 1 and the last two equal, candidate 2 gets rank 1 and the others share 2; a
    // fourth, worse one would get 4.
    std::vector<int> ranks(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ranks[order[i]] = i > 0 && !better(order[i - 1], order[i]) ? ranks[order[i - 1]]
                                                                   : static_cast<int>(i + 1);
    return ranks;
}

// Touching ends count as overlap, so [10, 20] and [20, 30] do. A missing interval overlaps
// nothing.
bool Overlap(const std::optional<std::pair<double, double>>& a,
             const std::optional<std::pair<double, double>>& b) {
    return a && b && a->first <= b->second && b->first <= a->second;
}

// Sets failed candidates aside, keeps the judges that measured everyone left, then grades, sorts
// and marks ties. Up to the final move, the index c means the same candidate in every vector here.
Ranking RankTable(const std::string& level, const Table& table) {
    Ranking ranking;
    ranking.level = level;
    std::vector<std::string> ranked;
    // One failure at this level removes the candidate, however many figures it has. Doing this
    // first keeps its gaps from costing the others a judge.
    for (const std::string& candidate : table.candidates)
        if (table.failed.contains(candidate))
            ranking.failed.push_back(candidate);
        else
            ranked.push_back(candidate);
    for (const std::string& judge : table.judges) {
        // Every judge kept has a figure for every ranked candidate, which the at() calls below
        // depend on.
        const bool everyone = std::all_of(ranked.begin(), ranked.end(), [&](const std::string& c) {
            return table.figures.contains({c, judge});
        });
        (everyone ? ranking.judges : ranking.leftOut).push_back(judge);
    }
    // Past this point there is at least one candidate and one judge, so the first figure, the
    // means and the front of the majority value exist. The failed and left-out lists are already
    // filled in for the output.
    if (ranked.empty() || ranking.judges.empty()) return ranking;

    // Each figure is the median over its samples.
    std::vector<std::vector<double>> figure(ranked.size());
    for (size_t c = 0; c < ranked.size(); ++c)
        for (const std::string& judge : ranking.judges) {
            std::vector<double> values;
            for (const auto& [sample, value] : table.figures.at({ranked[c], judge}))
                values.push_back(value);
            figure[c].push_back(report::Median(values));
        }

    std::vector<RankedCandidate> candidates(ranked.size());
    for (size_t c = 0; c < ranked.size(); ++c) {
        candidates[c].name = ranked[c];
        candidates[c].geometricMean = GeometricMean(figure[c]);
    }
    for (size_t j = 0; j < ranking.judges.size(); ++j) {
        // The scale is relative to this judge's candidates: figures 100, 150 and 200 normalise to
        // 0, 0.5 and 1, which gives grades 0, 3 and 5.
        double worst = figure[0][j], best = figure[0][j];
        for (size_t c = 0; c < ranked.size(); ++c) {
            worst = std::min(worst, figure[c][j]);
            best = std::max(best, figure[c][j]);
        }
        for (size_t c = 0; c < ranked.size(); ++c)
            candidates[c].grades.push_back(GradeOf(Normalised(figure[c][j], worst, best)));
    }
    for (RankedCandidate& candidate : candidates) {
        candidate.majorityValue = MajorityValue(candidate.grades);
        // The first value MajorityValue takes out is the lower median itself.
        candidate.medianGrade = candidate.majorityValue.front();
    }

    // The samples that hold every judge's figure of a candidate, each one's geometric mean.
    for (size_t c = 0; c < ranked.size(); ++c) {
        std::map<size_t, std::vector<double>> bySample;
        for (const std::string& judge : ranking.judges)
            for (const auto& [sample, value] : table.figures.at({ranked[c], judge}))
                bySample[sample].push_back(value);
        std::vector<double> means;
        // A judge adds at most one value per sample, so equal sizes mean a complete sample. One
        // with three of four judges is dropped, as its mean would not compare with the others.
        for (const auto& [sample, values] : bySample)
            if (values.size() == ranking.judges.size()) means.push_back(GeometricMean(values));
        candidates[c].samples = means.size();
        // A single mean has no spread to show, so the interval stays unset and the candidate can't
        // be marked as tied.
        if (means.size() >= 2) candidates[c].interval = MedianInterval(means);
    }

    std::vector<size_t> byGeometric(ranked.size()), byMajority(ranked.size());
    for (size_t c = 0; c < ranked.size(); ++c) byGeometric[c] = byMajority[c] = c;
    const auto geometricBetter = [&](size_t a, size_t b) {
        return candidates[a].geometricMean > candidates[b].geometricMean;
    };
    const auto majorityBetter = [&](size_t a, size_t b) {
        return candidates[a].majorityValue > candidates[b].majorityValue;
    };
    // Stable, so equal means keep the order in which the candidates were met.
    std::stable_sort(byGeometric.begin(), byGeometric.end(), geometricBetter);
    // Equal majority values keep the geometric mean's order between them.
    byMajority = byGeometric;
    // Vectors compare element by element, the median grade first and then each next one. All have
    // one grade per judge, so their lengths are equal.
    std::stable_sort(byMajority.begin(), byMajority.end(), majorityBetter);
    const std::vector<int> geometricRanks = Ranks(byGeometric, geometricBetter);
    const std::vector<int> majorityRanks = Ranks(byMajority, majorityBetter);
    for (size_t c = 0; c < ranked.size(); ++c) {
        candidates[c].geometricRank = geometricRanks[c];
        candidates[c].majorityRank = majorityRanks[c];
    }
    // Each order has its own neighbours, so the two marks may refer to different candidates. The
    // last in an order keeps false.
    for (size_t i = 0; i + 1 < ranked.size(); ++i) {
        candidates[byMajority[i]].tiedWithNextByMajority =
            Overlap(candidates[byMajority[i]].interval, candidates[byMajority[i + 1]].interval);
        candidates[byGeometric[i]].tiedWithNextByGeometric =
            Overlap(candidates[byGeometric[i]].interval, candidates[byGeometric[i + 1]].interval);
    }
    // Must come before the candidates are moved out below.
    ranking.ordersDiffer = std::any_of(candidates.begin(), candidates.end(), [](const auto& c) {
        return c.majorityRank != c.geometricRank;
    });
    for (const size_t c : byMajority) ranking.candidates.push_back(std::move(candidates[c]));
    return ranking;
}

}  // namespace

double Normalised(double value, double worst, double best) {
    // Without the test, equal figures would divide 0 by 0; they all get the best grade instead.
    return best > worst ? (value - worst) / (best - worst) : 1;
}

int GradeOf(double normalised) {
    // The bands include their lower edge: 0.5 * 6 = 3 gives grade 3. A value of 1 would give 6,
    // one past the last grade, and is clamped to 5.
    return std::clamp(static_cast<int>(std::floor(normalised * kGrades)), 0, kGrades - 1);
}

std::vector<int> MajorityValue(std::vector<int> grades) {
    std::sort(grades.begin(), grades.end());
    std::vector<int> value;
    while (!grades.empty()) {
        // For 2, 3, 3, 5 the index is (4 - 1) / 2 = 1, taking 3; then 3 from 2, 3, 5, then 2 from
        // 2, 5, then 5, so the value is 3, 3, 2, 5. Erasing keeps the rest sorted.
        const auto median = grades.begin() + static_cast<long>((grades.size() - 1) / 2);
        value.push_back(*median);
        grades.erase(median);
    }
    return value;
}

std::pair<double, double> MedianInterval(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // The largest k with P(B <= k - 1) <= 2.5 %, B binomial (n, 1/2): then the k-th
    // smallest and the k-th largest value bound the median with at least 95 %.
    double below = 0;  // P(B <= k - 1)
    double term = std::pow(0.5, static_cast<double>(n));  // P(B = k - 1)
    size_t k = 0;
    // With nine values the first term is 1/512, about 0.002, so k = 1; adding 9/512 gives about
    // 0.02, so k = 2; the next 36/512 passes 0.025 and ends the loop. The interval runs from the
    // second smallest to the second largest.
    for (size_t i = 0; i < n; ++i) {
        below += term;
        if (below > 0.025) break;
        k = i + 1;
        // Steps from one binomial probability to the next without computing factorials.
        term = term * static_cast<double>(n - i) / static_cast<double>(i + 1);
    }
    // Reached with five values or fewer, where 1/32 is already more than 0.025.
    if (k == 0) return {values.front(), values.back()};
    return {values[k - 1], values[n - k]};
}

// Files each figure twice, under its level and in the overall table, then ranks each table on its
// own.
std::vector<Ranking> RankCandidates(const std::vector<RankFigure>& figures,
                                    const std::vector<RankFailure>& failures) {
    std::vector<std::string> levels;
    std::map<std::string, Table> tables;
    Table overall;
    for (const RankFigure& figure : figures) {
        AddUnique(levels, figure.level);
        Table& table = tables[figure.level];
        AddUnique(table.candidates, figure.candidate);
        AddUnique(table.judges, figure.judge);
        // Assignment, so a repeated sample of the same candidate and judge keeps the last value.
        table.figures[{figure.candidate, figure.judge}][figure.sample] = figure.value;
        // The level in the name keeps one mix at two levels as two judges.
        const std::string judge = figure.level + " " + figure.judge;
        AddUnique(overall.candidates, figure.candidate);
        AddUnique(overall.judges, judge);
        overall.figures[{figure.candidate, judge}][figure.sample] = figure.value;
    }
    // A failure at one level also bars the candidate from the overall ranking, while other levels
    // still rank it. A level known only from failures still gets a ranking, with no candidates.
    for (const RankFailure& failure : failures) {
        AddUnique(levels, failure.level);
        Table& table = tables[failure.level];
        AddUnique(table.candidates, failure.candidate);
        table.failed.insert(failure.candidate);
        AddUnique(overall.candidates, failure.candidate);
        overall.failed.insert(failure.candidate);
    }
    std::vector<Ranking> rankings;
    for (const std::string& level : levels) rankings.push_back(RankTable(level, tables.at(level)));
    // With one level the overall ranking would only repeat it.
    if (levels.size() > 1) rankings.push_back(RankTable("Overall", overall));
    return rankings;
}

}  // namespace ostrel

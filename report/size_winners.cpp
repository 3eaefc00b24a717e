// SPDX-License-Identifier: Apache-2.0
#include "report/size_winners.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/escaped_text.h"
#include "report/csv_field.h"
#include "report/number_text.h"
#include "report/statistics.h"
#include "report/text_table.h"

namespace ostrel {

namespace {

// Finds the fastest candidate at each measured size, joins neighbouring sizes with the same winner
// into classes of counts, and writes these as text, CSV or JSON. FindSizeWinners gets one figure
// per size and candidate from FiguresOf, lets Best pick each size's winner and, whenever a class
// ends, has SetNextBest compare the other candidates over that class's sizes. The list of
// candidates in the order met decides both who is judged and who wins a tie. This constant is the
// upper end of the last class, by which CountsText recognises it.
constexpr int64_t kLargestCount = std::numeric_limits<int32_t>::max();

// Per size, per candidate, the geometric mean over the sub-benchmarks measuring it.
using Figures = std::map<int64_t, std::map<std::string, double>>;

Figures FiguresOf(const std::vector<Run>& runs, const std::vector<std::string>& judged) {
    // (candidate, sub-benchmark, size) -> the runs' figures
    std::map<std::tuple<std::string, int, int64_t>, std::vector<double>> pooled;
    // Filled from judged candidates only, so a sub-benchmark that only a candidate left out has
    // measured at a size is not demanded of the others.
    std::map<int64_t, std::set<int>> measuredBy;
    for (const Run& run : runs)
        for (const SizeCurve& curve : run.sizes) {
            if (std::ranges::find(judged, curve.candidate) == judged.end()) continue;
            for (const SizePoint& point : curve.points) {
                pooled[{curve.candidate, curve.subBenchmark, point.size}].push_back(point.bytesPerSecond);
                measuredBy[point.size].insert(curve.subBenchmark);
            }
        }
    Figures figures;
    for (const auto& [size, subBenchmarks] : measuredBy)
        for (const std::string& candidate : judged) {
            double logSum = 0;
            bool whole = true;
            for (const int sub : subBenchmarks) {
                const auto found = pooled.find({candidate, sub, size});
                // 0 stands for a missing figure. It clears whole before the logarithm is taken,
                // which zero does not have, and whole then stays false for this candidate and
                // size.
                const double figure = found == pooled.end() ? 0 : report::Median(found->second);
                whole = whole && figure > 0;
                if (whole) logSum += std::log(figure);
            }
            // The mean of the logarithms gives the geometric mean: 100 and 400 make 200. An entry
            // for the size arises only here, so a size at which no candidate is whole is absent
            // from the result and neither starts nor extends a class.
            if (whole) figures[size][candidate] = std::exp(logSum / static_cast<double>(subBenchmarks.size()));
        }
    return figures;
}

// The best of the figures at one size; the one before keeps a tie.
std::string Best(const std::map<std::string, double>& figures, const std::vector<std::string>& order,
                 const std::string& before) {
    // The figures from FiguresOf are positive, so 0 lies below them all.
    double best = 0;
    for (const auto& [candidate, figure] : figures) best = std::max(best, figure);
    // Exact comparison works because best is a copy of one of these figures. Keeping the earlier
    // winner on a tie avoids splitting a class without a gain.
    if (const auto kept = figures.find(before); kept != figures.end() && kept->second == best) return before;
    for (const std::string& candidate : order)
        if (const auto found = figures.find(candidate); found != figures.end() && found->second == best)
            return candidate;
    // Not reached with figures from FiguresOf: each size there has at least one candidate, and its
    // candidates all come from the same order.
    return {};
}

// The candidate other than the winner with the highest geometric mean over the sizes,
// among those with a figure at each of them, and the winner's lead over it.
void SetNextBest(WinnerClass& winnerClass, const std::vector<const std::map<std::string, double>*>& sizes,
                 const std::vector<std::string>& order) {
    // Minus infinity lets the first candidate with all the sizes be taken, whatever its sum.
    double bestLog = -std::numeric_limits<double>::infinity();
    for (const std::string& candidate : order) {
        if (candidate == winnerClass.winner) continue;
        double logSum = 0;
        bool whole = true;
        for (const auto* figures : sizes) {
            const auto found = figures->find(candidate);
            whole = whole && found != figures->end();
            // Adds the logarithm of the candidate's figure over the winner's. The lookup of the
            // winner cannot fail, as it won each of these sizes and so has a figure there.
            if (whole) logSum += std::log(found->second) - std::log(figures->at(winnerClass.winner));
        }
        // The sums can be compared without dividing, since every candidate that gets this far
        // covers the same sizes. An equal sum leaves the candidate met first in place.
        if (!whole || logSum <= bestLog) continue;
        bestLog = logSum;
        winnerClass.nextBest = candidate;
        // The sign turns the ratio round, to winner over candidate. Ratios of 0.8 and 0.9 at two
        // sizes have the geometric mean 0.849, which gives a lead of 1 / 0.849 - 1, about 0.179.
        winnerClass.lead = std::exp(-logSum / static_cast<double>(sizes.size())) - 1;
    }
}

std::string CountsText(const WinnerClass& winnerClass) {
    // Only the last class ends at the largest count; the others were cut off below the next
    // class's first size.
    if (winnerClass.lastCount == kLargestCount) return std::to_string(winnerClass.firstCount) + " and up";
    return std::to_string(winnerClass.firstCount) + " to " + std::to_string(winnerClass.lastCount);
}

std::string LeadPercent(const WinnerClass& winnerClass) {
    return FixedDecimals(winnerClass.lead * 100, 1);
}

}  // namespace

// First gathers the failures and the candidates of all runs, then walks the sizes upwards,
// extending the current class while its winner holds and opening a new one when it changes.
SizeWinners FindSizeWinners(const std::vector<Run>& runs, const std::vector<std::string>& leftOut) {
    SizeWinners winners;
    std::vector<std::string> order;
    for (const Run& run : runs) {
        winners.sources.push_back(run.source);
        for (const RunResult& result : run.Results()) {
            // True only for a failure not yet listed, so a candidate that fails in several runs is
            // named once.
            const bool failed = result.failed && std::ranges::find(winners.failed, result.name) == winners.failed.end();
            if (failed) winners.failed.push_back(result.name);
        }
        for (const SizeCurve& curve : run.sizes)
            if (std::ranges::find(order, curve.candidate) == order.end()) order.push_back(curve.candidate);
    }
    // Has to wait until all runs are read: a later run may show the failure of a candidate that an
    // earlier one measured.
    std::erase_if(order, [&](const std::string& candidate) {
        return std::ranges::find(winners.failed, candidate) != winners.failed.end() ||
               std::ranges::find(leftOut, candidate) != leftOut.end();
    });
    const Figures figures = FiguresOf(runs, order);
    // Points into figures, which is not changed from here on; the pointers hold as long as it
    // lives.
    std::vector<const std::map<std::string, double>*> classSizes;
    // Completes the last class from the sizes collected for it, then empties the list for the
    // next. It must run before a new class is pushed, as it works on classes.back().
    const auto close = [&] {
        if (winners.classes.empty()) return;
        SetNextBest(winners.classes.back(), classSizes, order);
        classSizes.clear();
    };
    for (const auto& [size, atSize] : figures) {
        const std::string before = winners.classes.empty() ? "" : winners.classes.back().winner;
        const std::string best = Best(atSize, order, before);
        if (best != before) {
            close();
            // Counts between two measured sizes go to the class of the smaller one: if the winner
            // changes between the sizes 4 and 8, the old class ends at 7 and the new one starts at
            // 8.
            if (!winners.classes.empty()) winners.classes.back().lastCount = size - 1;
            // Each class is opened as if it were the last, up to the largest count, and is cut
            // short only if another follows. The first starts at 0 whatever its smallest size. The
            // number of sizes starts at 0 because the lines below count this size too.
            winners.classes.push_back({winners.classes.empty() ? 0 : size, kLargestCount, size, size, 0, best, "", 0});
        }
        WinnerClass& current = winners.classes.back();
        current.lastSize = size;
        ++current.sizes;
        classSizes.push_back(&atSize);
    }
    // The last class has no successor to complete it. Without any figures there is no class and
    // this does nothing.
    close();
    return winners;
}

std::vector<std::string> WinnerTextLines(const SizeWinners& winners) {
    std::vector<std::string> lines{"The fastest candidate at each size, in classes of counts it wins"};
    std::vector<std::vector<std::string>> table{{"Counts", "Sizes measured", "Winner", "Next best", "Lead"}};
    for (const WinnerClass& winnerClass : winners.classes) {
        // A class of the sizes 1, 2 and 4 reads "1 to 4 (3)"; a single size stands alone.
        const std::string measured = winnerClass.sizes == 1
                                         ? std::to_string(winnerClass.firstSize)
                                         : std::to_string(winnerClass.firstSize) + " to " +
                                               std::to_string(winnerClass.lastSize) + " (" +
                                               std::to_string(winnerClass.sizes) + ")";
        // Without a next best the lead is still its initial 0, which would read as a tie, so "-"
        // is shown instead.
        table.push_back({CountsText(winnerClass), measured, EscapedText(winnerClass.winner),
                         winnerClass.nextBest.empty() ? "-" : EscapedText(winnerClass.nextBest),
                         winnerClass.nextBest.empty() ? "-" : LeadPercent(winnerClass) + " %"});
    }
    for (std::string& line : TextTable(table, {2, 2, false})) lines.push_back(std::move(line));
    lines.emplace_back();
    lines.push_back("A candidate's figure at a size: the geometric mean of its MB/s in the");
    lines.push_back("sub-benchmarks measuring that size, each the median over the runs. Lead:");
    lines.push_back("how much faster the winner is than the next best over the class's sizes.");
    if (!winners.failed.empty()) {
        std::string names;
        for (const std::string& name : winners.failed) names += (names.empty() ? "" : ", ") + EscapedText(name);
        lines.push_back("Left out, failed in a run: " + names);
    }
    for (size_t run = 0; run < winners.sources.size(); ++run)
        lines.push_back("Run " + std::to_string(run + 1) + ": " + EscapedText(winners.sources[run]));
    return lines;
}

std::vector<std::string> WinnerCsvLines(const SizeWinners& winners) {
    // The last class's last_count is written as the number itself, not as "and up", so the column
    // stays numeric. lead_percent is left empty when there is no next best.
    std::vector<std::string> lines{"first_count,last_count,first_size,last_size,sizes,winner,next_best,lead_percent"};
    for (const WinnerClass& winnerClass : winners.classes)
        lines.push_back(std::to_string(winnerClass.firstCount) + "," + std::to_string(winnerClass.lastCount) + "," +
                        std::to_string(winnerClass.firstSize) + "," + std::to_string(winnerClass.lastSize) + "," +
                        std::to_string(winnerClass.sizes) + "," + CsvField(winnerClass.winner) + "," +
                        CsvField(winnerClass.nextBest) + "," +
                        (winnerClass.nextBest.empty() ? "" : ShortestText(winnerClass.lead * 100)));
    return lines;
}

std::string WinnerJsonText(const SizeWinners& winners) {
    using json = nlohmann::ordered_json;
    // As an array from the start it is written as [] and not null when there are no classes.
    // Within a class, null marks a missing next best and its lead.
    json classes = json::array();
    for (const WinnerClass& winnerClass : winners.classes)
        classes.push_back({{"first_count", winnerClass.firstCount},
                           {"last_count", winnerClass.lastCount},
                           {"first_size", winnerClass.firstSize},
                           {"last_size", winnerClass.lastSize},
                           {"sizes", winnerClass.sizes},
                           {"winner", winnerClass.winner},
                           {"next_best", winnerClass.nextBest.empty() ? json() : json(winnerClass.nextBest)},
                           {"lead_percent", winnerClass.nextBest.empty() ? json() : json(winnerClass.lead * 100)}});
    // The texts as read; JSON can only carry UTF-8.
    return json{{"runs", winners.sources}, {"classes", std::move(classes)}, {"failed", winners.failed}}.dump(
        2, ' ', false, json::error_handler_t::replace);
}

}  // namespace ostrel

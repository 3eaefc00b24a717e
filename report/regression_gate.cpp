// SPDX-License-Identifier: Apache-2.0
#include "report/regression_gate.h"

#include "platform/escaped_text.h"
#include "report/comparison_output.h"
#include "report/number_text.h"
#include "report/text_table.h"

namespace ostrel {

namespace {

using Status = ComparisonCell::Status;

// A p-value of exactly 0.05 does not pass, since the comparison against this is strict.
constexpr double kSignificance = 0.05;

}  // namespace

// Stops at the first problem, walking tables, then candidates, then runs, so the message names one
// case even when several exist.
std::optional<std::string> GateProblem(const std::vector<FigureComparison>& tables) {
    bool compared = false;
    for (const FigureComparison& table : tables) {
        const Comparison& comparison = table.comparison;
        if (comparison.runs.size() < 2)
            return "--fail-if-slower needs two runs, the baseline and the new one; the files hold " +
                   std::to_string(comparison.runs.size());
        for (size_t row = 0; row < comparison.candidates.size(); ++row) {
            const ComparisonCell& base = comparison.cells[row][comparison.baselineRun];
            // Without a measured baseline there is no ratio to form, so the candidate neither
            // counts as compared nor has its repetitions checked.
            if (base.status != Status::Measured) continue;
            for (size_t run = 0; run < comparison.runs.size(); ++run) {
                const ComparisonCell& cell = comparison.cells[row][run];
                // A failed cell passes this test on purpose: SlowerFigures reports a failure
                // against a measured baseline, so it is a usable comparison.
                if (run == comparison.baselineRun || cell.status == Status::Missing) continue;
                compared = true;
                // The baseline side is tested first, and its run index travels with it so that the
                // message can name the side that falls short. A failed cell is exempt from the
                // minimum, because its failure counts whatever the number of samples.
                for (const auto& [side, checked] : {std::pair{comparison.baselineRun, &base},
                                                    std::pair{run, &cell}})
                    if (checked->status == Status::Measured &&
                        checked->samples.size() < kGateMinimumRepetitions)
                        return "--fail-if-slower needs at least " +
                               std::to_string(kGateMinimumRepetitions) +
                               " repetitions of each candidate in both runs (with fewer, the "
                               "95 % interval of a ratio is too wide to tell a slow-down from "
                               "noise; ostrel --bench --repetitions 9); " +
                               comparison.candidates[row] + "'s " + table.figure +
                               " has " + std::to_string(checked->samples.size()) + " in run " +
                               std::to_string(side + 1);
            }
        }
    }
    // An empty list of tables ends here too, as nothing was compared.
    if (!compared)
        return std::string("--fail-if-slower: no candidate is in the baseline run and another");
    return std::nullopt;
}

std::vector<Slowdown> SlowerFigures(const std::vector<FigureComparison>& tables, double percent) {
    // A ratio below 1 means slower than the baseline. With percent 5 the limit is about 0.95; with
    // percent 0 it is 1, so a slow-down of any size counts if it is significant.
    const double limit = 1 - percent / 100;
    std::vector<Slowdown> slower;
    for (const FigureComparison& table : tables) {
        const Comparison& comparison = table.comparison;
        for (size_t row = 0; row < comparison.candidates.size(); ++row) {
            const ComparisonCell& base = comparison.cells[row][comparison.baselineRun];
            if (base.status != Status::Measured) continue;
            for (size_t run = 0; run < comparison.runs.size(); ++run) {
                if (run == comparison.baselineRun) continue;
                const ComparisonCell& cell = comparison.cells[row][run];
                const auto& difference = cell.difference;
                // The upper end being below the limit puts the whole interval below it. With
                // percent 10 the limit is about 0.9: an interval of 0.82 to 0.88 counts, one of
                // 0.82 to 0.93 does not. A difference without an upper end never counts as slowed.
                const bool slowed = difference && difference->high && *difference->high < limit &&
                                    difference->pValue < kSignificance;
                // A failed cell is pushed without a difference, and GateTextLines prints "Failed"
                // for exactly that absence.
                if (slowed || cell.status == Status::Failed)
                    slower.push_back({comparison.candidates[row], table.figure, run,
                                      slowed ? difference : std::nullopt});
            }
        }
    }
    return slower;
}

std::vector<std::string> GateTextLines(const std::vector<Slowdown>& slower, double percent,
                                       size_t baselineRun) {
    // Runs are indexed from 0 but shown from 1, so baselineRun 0 reads "run 1".
    const std::string against =
        " than in run " + std::to_string(baselineRun + 1) + " by more than " +
        ShortestText(percent) + " %";
    if (slower.empty()) return {"No figure is slower" + against + "."};
    std::vector<std::vector<std::string>> table{{"Slower" + against, "Figure", "Run", "Ratio"}};
    // The names come from the input files, so they are escaped before they reach the terminal.
    for (const Slowdown& slowdown : slower)
        table.push_back({EscapedText(slowdown.candidate), EscapedText(slowdown.figure),
                         std::to_string(slowdown.run + 1),
                         slowdown.difference ? DifferenceText(slowdown.difference) : "Failed"});
    return TextTable(table);
}

}  // namespace ostrel

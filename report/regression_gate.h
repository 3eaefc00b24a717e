// SPDX-License-Identifier: Apache-2.0
#pragma once
// The regression gate of a comparison: the figures of a run that are slower than in
// the baseline run by more than a given share, beyond the noise of the repetitions.
#include <optional>
#include <string>
#include <vector>

#include "report/comparison.h"

namespace ostrel {

// Fewer repetitions a side leave the 95 % interval of a ratio bounded only by the
// most extreme pairs, so that noise alone would trip a gate.
inline constexpr size_t kGateMinimumRepetitions = 5;

// Why the tables cannot be gated: fewer than two runs, no candidate measured in the
// baseline run and another, or such a candidate with fewer than
// kGateMinimumRepetitions repetitions in either; nothing when they can. The text
// carries the inputs' names as read.
std::optional<std::string> GateProblem(const std::vector<FigureComparison>& tables);

struct Slowdown {
    std::string candidate;
    std::string figure;
    size_t run = 0;  // the slower run, from 0
    std::optional<RunDifference> difference;  // absent: failed where the baseline run measured
};

// The candidates' figures slower than in the baseline run by more than percent: the
// ratio's whole 95 % interval below 1 - percent / 100 and p < 0.05, or a failure
// where the baseline run has a figure.
std::vector<Slowdown> SlowerFigures(const std::vector<FigureComparison>& tables, double percent);

// What the gate found, for the terminal: a line per slowdown, or one saying none.
std::vector<std::string> GateTextLines(const std::vector<Slowdown>& slower, double percent,
                                       size_t baselineRun);

}  // namespace ostrel

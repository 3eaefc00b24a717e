// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs of many machines side by side: a row per candidate, a column per run; each
// cell the candidate's sum, its rank in the run and its ratio to a baseline candidate.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/run.h"

namespace ostrel {

inline constexpr std::string_view kDefaultBaseline = "Move_RTL_IA32_1";  // the C library's move

// A candidate's sums in one run against those in the baseline run.
struct RunDifference {
    double ratio = 0;               // of the medians, this run over the baseline run
    std::optional<double> low;      // the 95 % interval of the ratio; absent where
    std::optional<double> high;     // too few repetitions cannot bound it
    double pValue = 1;              // two-sided Mann-Whitney U test of the sums
    bool clear = false;             // the interval lies wholly above or below 1
};

struct ComparisonCell {
    enum class Status { Missing, Failed, Measured };
    Status status = Status::Missing;
    double sum = 0;               // the median when the run holds several sums of the candidate
    size_t sums = 0;              // how many
    int rank = 0;                 // 1 for the largest sum of the run; equal sums share a rank
    std::optional<double> ratio;  // sum / the baseline's sum in the same run
    bool best = false;            // rank 1
    std::vector<double> samples;  // the repetitions' sums behind sum
    // Against the baseline run, when both runs hold at least two sums of the candidate.
    std::optional<RunDifference> difference;
    // Against the baseline candidate in the same run, when both have at least two sums.
    std::optional<RunDifference> againstBaseline;
};

struct ComparisonRun {
    std::string source;
    std::string processorClass;
    std::string clockMhz;
    std::string date;
};

struct Comparison {
    std::string baseline;
    // What a cell holds, for the legend and the chart.
    std::string cellMeaning = "the sum of the weighted results in MB/s";
    std::string chartTitle = "Benchmark sums by candidate and run";
    std::string valueLabel = "Sum of the weighted results (MB/s)";
    size_t baselineRun = 0;  // the run the others are tested against
    std::vector<ComparisonRun> runs;
    std::vector<std::string> candidates;             // the registry's order first, then as met
    std::vector<std::vector<ComparisonCell>> cells;  // [candidate][run]
};

// A comparison of one figure, named ("Sum", "Workload score at L1").
struct FigureComparison {
    std::string figure;
    Comparison comparison;
};

// baselineRun: the index of the run the others are tested against; it must exist.
// The size in pixels of a comparison's picture; 0 lets the chart choose.
struct PlotSize {
    int width = 0;
    int height = 0;
};

Comparison CompareRuns(const std::vector<Run>& runs, const std::string& baseline,
                       size_t baselineRun = 0);

// Whether any cell has a difference against the baseline run, or against the
// baseline candidate.
bool HasDifferences(const Comparison& comparison);
bool HasBaselineDifferences(const Comparison& comparison);

}  // namespace ostrel

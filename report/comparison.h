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

struct ComparisonCell {
    enum class Status { Missing, Failed, Measured };
    Status status = Status::Missing;
    double sum = 0;               // the median when the run holds several sums of the candidate
    size_t sums = 0;              // how many
    int rank = 0;                 // 1 for the largest sum of the run; equal sums share a rank
    std::optional<double> ratio;  // sum / the baseline's sum in the same run
    bool best = false;            // rank 1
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
    std::vector<ComparisonRun> runs;
    std::vector<std::string> candidates;             // the registry's order first, then as met
    std::vector<std::vector<ComparisonCell>> cells;  // [candidate][run]
};

Comparison CompareRuns(const std::vector<Run>& runs, const std::string& baseline);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The figures a ranking judges by, read from the files given: per mix and level from
// workload results, per sub-benchmark (the weighted results) from benchmark results
// and logs.
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"
#include "report/ranking.h"

namespace ostrel {

// The level the sub-benchmarks' figures are ranked at.
inline constexpr std::string_view kBenchmarkLevel = "Benchmark";

// More figures than any real set of runs holds; the rest of the inputs is left out.
inline constexpr size_t kMaxRankFigures = 4'000'000;

struct RankInputs {
    std::vector<RankFigure> figures;
    std::vector<RankFailure> failures;
};

// Every file in turn, JSON results or a benchmark log as for the comparison. A
// sample is a repetition of a JSON file, or one line of a candidate in a log block.
RankInputs ReadRankFiles(const std::vector<std::string>& paths,
                         std::vector<Diagnostic>& diagnostics);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Bytes per second against the size, per sub-benchmark 1 to 4: a column per
// candidate and run, a row per size; as text, CSV and JSON.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "report/comparison.h"
#include "report/run.h"

namespace ostrel {

struct SizeColumn {
    std::string candidate;
    size_t run = 0;  // index into the runs
    std::map<int64_t, SizePoint> points;
};

struct SizePanel {
    int subBenchmark = 0;
    std::vector<int64_t> sizes;  // every size of any column, ascending
    std::vector<SizeColumn> columns;
};

struct SizeComparison {
    std::vector<ComparisonRun> runs;
    std::vector<SizePanel> panels;  // sub-benchmarks 1 to 4, those with any figure
};

// Candidates in the comparison's row order, each with its runs in order.
SizeComparison CompareSizes(const std::vector<Run>& runs, const Comparison& comparison);

// Per panel a title, a header line of the candidates and one of the runs, a line per
// size with MB/s (1 MB = 1,048,576 bytes) or "-"; then which file each run is.
std::vector<std::string> SizeTextLines(const SizeComparison& sizes);

// run,source,candidate,sub_benchmark,size,mb_per_second,bytes_per_second,samples
std::vector<std::string> SizeCsvLines(const SizeComparison& sizes);

// {"runs": [...], "curves": [{"candidate", "run", "sub_benchmark", "points": [...]}]}
std::string SizeJsonText(const SizeComparison& sizes);

}  // namespace ostrel

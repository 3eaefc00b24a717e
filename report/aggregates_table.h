// SPDX-License-Identifier: Apache-2.0
#pragma once
// The aggregates of repeated runs as a text table, as Google Benchmark's console shows
// them after the repetitions: per candidate a line for each of mean, median, stddev
// and cv, a column per figure.
#include <string>
#include <vector>

#include "report/run_data.h"

namespace ostrel::report {

// One candidate's figures over its repetitions.
struct AggregateRow {
    std::string name;
    std::vector<std::vector<double>> columns;  // per column, the value of every successful run
    size_t failed = 0;                         // runs left out because they failed
};

// A header line ("Aggregates", "Runs", the column names), then per row its four lines
// ("name_mean", ...) with the number of successful runs and the aggregate of each
// column (cv in percent); a row without a successful run gets one line saying so.
std::vector<std::string> AggregatesTableLines(const std::vector<std::string>& columnNames,
                                              const std::vector<AggregateRow>& rows);

// The benchmark's figures: the weighted results of sub-benchmarks 1 to 5 and the sum,
// as the report lines show them; a row per candidate in the order they first ran.
std::vector<std::string> BenchmarkAggregateColumns();
std::vector<AggregateRow> BenchmarkAggregateRows(const std::vector<BenchmarkRun>& runs);

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
// One result as Google Benchmark's layout holds it, whatever measured it: a size, a
// sub-benchmark or the sum of a benchmark run, a mix or a level's score of a workload
// run, a figure of a scaling run. The three kinds are mapped onto this record, and the
// aggregate step and the JSON writer know only the record.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ostrel::report {

struct ResultCounter {
    std::string name;  // "bytes_per_second"
    std::variant<int64_t, uint64_t, double, std::string> value;
    bool aggregated = false;  // its mean, median, stddev and cv follow over the repetitions
};

struct ResultEntry {
    std::string family;  // what the entries of one family share: the candidate, the move
    std::string name;    // the run name: "Move_KYR_SSE2_10/SB1"
    std::string aggregate;  // "mean", "median", "stddev" or "cv" for an aggregate; empty for a run
    int repetition = 0;
    int repetitions = 1;
    int threads = 1;
    int64_t iterations = 0;   // an aggregate's: the repetitions it is over
    double nanoseconds = 0;   // real and CPU time per iteration
    std::optional<std::string> error;  // why the run failed; a failed run has no figures
    std::vector<ResultCounter> counters;
    bool aggregated = false;  // the entry joins its run name's aggregates
};

// The entries with, after each family's, the aggregates of every run name of it that
// has at least two aggregated repetitions without an error: mean, median, stddev and
// cv of the time and of the aggregated counters.
std::vector<ResultEntry> WithAggregates(std::vector<ResultEntry> entries);

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Workload runs as text: the table the command prints and the window shows, and the
// lines of a workload log block.
#include <cstdint>
#include <string>
#include <vector>

#include "report/run_data.h"

namespace ostrel::report {

// Per level two tables, a row per candidate and a column per mix: MB/s with the score
// last, then ns per call with the harness's own cost per call as its last row. A
// candidate run more than once shows the medians of its runs; a failed one "Failed" and
// its message.
std::vector<std::string> WorkloadTableLines(const std::vector<WorkloadRun>& runs);
// The tables' last line: how their figures were checked against an independent measurement.
inline constexpr const char* kWorkloadsCheckedText =
    "How checked: perf/workload_check times the same sequences with glibc's memmove called directly, "
    "interleaved with these figures; the README gives the ratios.";

// A line naming the seed and the mixes, then per run and level the candidate, the level,
// the MB/s of each mix and the score, tab-separated; a failed run "Failed" and its message.
std::vector<std::string> WorkloadLogLines(const std::vector<WorkloadRun>& runs, uint64_t seed);

// The mixes and the levels of the runs, in the order first met.
std::vector<std::string> WorkloadMixes(const std::vector<WorkloadRun>& runs);
std::vector<std::string> WorkloadLevels(const std::vector<WorkloadRun>& runs);

// "48 KiB", "1 MiB", "64 MiB".
std::string SizeText(int64_t bytes);

// MB/s as the program shows it: bytes a second / 2^20, to the nearest whole number.
std::string MegabytesText(double bytesPerSecond);

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reads the program's JSON results (a "context" object and a "benchmarks" array in
// Google Benchmark's layout) as runs of the comparison: the candidates' "/Sum" entries.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"
#include "report/run.h"

namespace ostrel {

// With median aggregates of the sums in the file (a run with repetitions), one run of
// those medians, where a candidate without them counts with its own sums; otherwise
// one run per repetition_index of the iteration entries.
// Entries that cannot be used are left out with a diagnostic naming the entry.
std::vector<Run> ReadBenchmarkJson(const std::string& fileName, std::istream& input,
                                   std::vector<Diagnostic>& diagnostics);
// The same for a text in memory.
std::vector<Run> ReadBenchmarkJson(const std::string& fileName, std::string_view text,
                                   std::vector<Diagnostic>& diagnostics);

}  // namespace ostrel

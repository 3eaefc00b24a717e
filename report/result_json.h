// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one writer of result entries into Google Benchmark's "benchmarks" array, so that
// its tools (compare.py) read every JSON file the program writes.
#include <nlohmann/json.hpp>
#include <vector>

#include "report/result_entry.h"

namespace ostrel::report {

// Appends the entries in their order. Families are numbered from firstFamily in the
// order met, each run name an instance of its family in the order met; a failed run
// is the error entry Google Benchmark writes. Returns the number after the last family.
int AppendEntries(nlohmann::ordered_json& benchmarks, const std::vector<ResultEntry>& entries,
                  int firstFamily = 0);

}  // namespace ostrel::report

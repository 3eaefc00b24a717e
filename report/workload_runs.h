// SPDX-License-Identifier: Apache-2.0
#pragma once
// The workload scores of a JSON results file as runs of the comparison, one per level.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/diagnostic.h"
#include "report/run.h"

namespace ostrel {

// The entries of a results file whose names are workload names, with their places in
// its "benchmarks" array (gathered while the file is read).
using WorkloadEntries = std::vector<std::pair<size_t, nlohmann::json>>;

// Whether name is a workload entry's name.
bool IsWorkloadEntryName(const std::string& name);

// Adds one run per level met in the iteration entries ".../Workload/Score/<level>" of
// entries, each a copy of context with its table set to the level: a candidate's sums
// are its scores in MB/s (every repetition's; the comparison takes their median), an
// error entry marks it failed. Unusable score entries are left out with a diagnostic.
// Returns whether the array held workload entries at all.
bool AddWorkloadRuns(const WorkloadEntries& entries, const Run& context,
                     const std::string& fileName, std::vector<Run>& runs, FileDiagnostics& problems);

}  // namespace ostrel

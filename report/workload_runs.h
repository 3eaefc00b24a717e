#pragma once
// The workload scores of a JSON results file as runs of the comparison, one per level.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/diagnostic.h"
#include "report/run.h"

namespace ostrel {

// Adds one run per level met in the iteration entries ".../Workload/Score/<level>" of
// benchmarks, each a copy of context with its table set to the level: a candidate's sums
// are its scores in MB/s (every repetition's; the comparison takes their median), an
// error entry marks it failed. Unusable score entries are left out with a diagnostic.
// Returns whether the array held workload entries at all.
bool AddWorkloadRuns(const nlohmann::json& benchmarks, const Run& context,
                     const std::string& fileName, std::vector<Run>& runs, FileDiagnostics& problems);

}  // namespace ostrel

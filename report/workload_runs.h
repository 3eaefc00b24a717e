// SPDX-License-Identifier: Apache-2.0
#pragma once
// The workload scores of a JSON results file as runs of the comparison, one per level.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/diagnostic.h"
#include "report/run.h"

namespace ostrel {

// A score entry ".../Workload/Score/<level>" of a results file, reduced to what the
// comparison takes, so that the entries need not be held while a file streams in.
struct WorkloadScore {
    size_t index = 0;  // its place in the "benchmarks" array
    std::string candidate, level;
    bool failed = false;
    double bytesPerSecond = -1;  // below 0: none that is a finite number of at least 0
};

// The workload entries of a file, gathered while it is read.
struct WorkloadEntries {
    bool any = false;  // entries with workload names were met
    std::vector<WorkloadScore> scores;
    // Takes what the comparison needs of an entry; false when its name is no workload
    // entry's (the benchmark reader reads it then).
    bool Add(size_t index, const nlohmann::json& entry);
};

// Adds one run per level met in the iteration score entries, each a copy of context with its table set to the level: a candidate's sums
// are its scores in MB/s (every repetition's; the comparison takes their median), an
// error entry marks it failed. Unusable score entries are left out with a diagnostic.
// Returns whether the array held workload entries at all.
bool AddWorkloadRuns(const WorkloadEntries& entries, const Run& context,
                     const std::string& fileName, std::vector<Run>& runs, FileDiagnostics& problems);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/workload_json.h"

#include <map>

#include "report/workload_names.h"

namespace ostrel::report {

// Flattens workload runs into result entries. The runs are first grouped by candidate, because an
// entry states how many repetitions its candidate has, and then each run yields one entry per
// result followed by one per score. Candidates keep the order in which they first appear.
std::vector<ResultEntry> WorkloadEntries(const std::vector<WorkloadRun>& runs) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const WorkloadRun*>> byCandidate;
    for (const WorkloadRun& run : runs) {
        auto& list = byCandidate[run.candidate];
        // An empty list marks a candidate's first run. The separate order is needed because the
        // map sorts by name.
        if (list.empty()) order.push_back(run.candidate);
        // The pointers refer into runs, which stays unchanged throughout.
        list.push_back(&run);
    }
    std::vector<ResultEntry> entries;
    for (const std::string& candidate : order) {
        const auto& candidateRuns = byCandidate[candidate];
        for (const WorkloadRun* run : candidateRuns) {
            const auto add = [&](std::string name, int64_t iterations, double nanoseconds,
                                 std::vector<ResultCounter> counters) -> ResultEntry& {
                // The returned reference holds only until the next add, which may move the
                // entries.
                ResultEntry& entry = entries.emplace_back();
                entry.family = candidate;
                entry.name = std::move(name);
                entry.repetition = run->repetition;
                // Failed runs are counted as well.
                entry.repetitions = static_cast<int>(candidateRuns.size());
                entry.iterations = iterations;
                entry.nanoseconds = nanoseconds;
                entry.counters = std::move(counters);
                entry.aggregated = true;
                return entry;
            };
            for (const WorkloadResult& result : run->results)
                add(WorkloadName(candidate, result.mix, result.level), result.calls, result.nsPerCall,
                    {{"bytes_per_second", result.bytesPerSecond, true},
                     {"harness_ns_per_call", result.harnessNsPerCall, true},
                     {"level_bytes", result.levelBytes},
                     {"sequence_mean_bytes", result.sequenceMeanBytes},
                     {"mix_mean_bytes", result.mixMeanBytes}});
            for (const WorkloadScore& score : run->scores) {
                ResultEntry& entry = add(WorkloadScoreName(candidate, score.level), 1, score.nsPerCall,
                                         {{"bytes_per_second", score.bytesPerSecond, true},
                                          {"score", score.bytesPerSecond, true}});
                // The message travels on score entries alone, so a failed run must list its levels
                // in scores for its error to appear.
                if (run->failed) entry.error = run->message;
            }
        }
    }
    return entries;
}

}  // namespace ostrel::report

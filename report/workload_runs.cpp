// SPDX-License-Identifier: Apache-2.0
#include "report/workload_runs.h"

#include <algorithm>
#include <cmath>

#include "report/workload_names.h"

namespace ostrel {

namespace {

// Turns workload scores from a results file into runs of the comparison, in two steps. Add is
// called for each entry as the file is read and keeps just the score entries; AddWorkloadRuns then
// sorts these into one run per level. The limits here bound the names and the number of levels
// accepted from a file.
constexpr size_t kMaxLevelBytes = 16;
constexpr size_t kMaxCandidateBytes = 256;
constexpr size_t kMaxLevels = 16;

}  // namespace

bool WorkloadEntries::Add(size_t index, const nlohmann::json& entry) {
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return false;
    report::WorkloadNameParts parts;
    if (!report::SplitWorkloadName(name->get<std::string>(), parts)) return false;
    // Set before the filters below, so a file holding nothing but aggregates or single mixes still
    // counts as having workload entries.
    any = true;
    const auto type = entry.find("run_type");
    // An entry without run_type is taken as an iteration.
    if (type != entry.end() && !(type->is_string() && type->get<std::string>() == "iteration"))
        return true;  // aggregates: the comparison forms its own median
    if (parts.mix != report::kWorkloadScore) return true;
    WorkloadScore score{index, std::move(parts.candidate), std::move(parts.level)};
    const auto error = entry.find("error_occurred");
    score.failed = error != entry.end() && error->is_boolean() && error->get<bool>();
    const auto rate = entry.find("bytes_per_second");
    // Anything else leaves bytesPerSecond at -1, which AddWorkloadRuns reports unless the entry
    // failed.
    if (rate != entry.end() && rate->is_number() && std::isfinite(rate->get<double>()) && rate->get<double>() >= 0)
        score.bytesPerSecond = rate->get<double>();
    scores.push_back(std::move(score));
    return true;
}

bool AddWorkloadRuns(const WorkloadEntries& entries, const Run& context,
                     const std::string& fileName, std::vector<Run>& runs, FileDiagnostics& problems) {
    std::vector<Run> levels;
    for (const WorkloadScore& score : entries.scores) {
        const std::string where = "benchmarks[" + std::to_string(score.index) + "]";
        if (score.level.size() > kMaxLevelBytes || score.candidate.size() > kMaxCandidateBytes) {
            problems.Add(0, where + ": a level or candidate name too long; skipped");
            continue;
        }
        // A failed entry needs no rate, since it only marks its candidate.
        if (!score.failed && score.bytesPerSecond < 0) {
            problems.Add(0, where + ": no \"bytes_per_second\" that is a number of at least 0; skipped");
            continue;
        }
        // The table field doubles as the key of a level's run.
        auto run = std::find_if(levels.begin(), levels.end(),
                                [&](const Run& known) { return known.table == score.level; });
        if (run == levels.end()) {
            if (levels.size() == kMaxLevels) {
                problems.Add(0, where + ": more than " + std::to_string(kMaxLevels) + " levels; skipped");
                continue;
            }
            levels.push_back(context);
            levels.back().table = score.level;
            levels.back().source = fileName + ", workload score at " + score.level;
            // Taken anew, because push_back may have moved the runs and invalidated the iterator.
            run = levels.end() - 1;
        }
        RunResult* result = run->ResultOf(score.candidate);
        if (result == nullptr) {
            problems.Add(0, where + ": more than " + std::to_string(Run::kMaxCandidates) +
                                " candidates; skipped");
            continue;
        }
        if (score.failed) {
            // Scores of other repetitions stay in sums; the flag is set beside them.
            result->failed = true;
            continue;
        }
        // Bytes to units of 2^20 bytes: 1048576 a second becomes 1.
        result->sums.push_back(score.bytesPerSecond / 1024 / 1024);
    }
    for (Run& run : levels)
        if (!run.Results().empty()) runs.push_back(std::move(run));
    return entries.any;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/workload_runs.h"

#include <algorithm>
#include <cmath>

#include "report/workload_names.h"

namespace ostrel {

namespace {

constexpr size_t kMaxLevelBytes = 16;
constexpr size_t kMaxCandidateBytes = 256;
constexpr size_t kMaxLevels = 16;

}  // namespace

bool IsWorkloadEntryName(const std::string& name) {
    report::WorkloadNameParts parts;
    return report::SplitWorkloadName(name, parts);
}

bool AddWorkloadRuns(const WorkloadEntries& entries, const Run& context,
                     const std::string& fileName, std::vector<Run>& runs, FileDiagnostics& problems) {
    std::vector<Run> levels;
    bool any = false;
    for (const auto& [i, entry] : entries) {
        if (!entry.is_object()) continue;  // told by the benchmark reader
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string()) continue;
        report::WorkloadNameParts parts;
        if (!report::SplitWorkloadName(name->get<std::string>(), parts)) continue;
        any = true;
        const auto type = entry.find("run_type");
        if (type != entry.end() && !(type->is_string() && type->get<std::string>() == "iteration"))
            continue;  // aggregates: the comparison forms its own median
        if (parts.mix != report::kWorkloadScore) continue;
        const std::string where = "benchmarks[" + std::to_string(i) + "]";
        if (parts.level.size() > kMaxLevelBytes || parts.candidate.size() > kMaxCandidateBytes) {
            problems.Add(0, where + ": a level or candidate name too long; skipped");
            continue;
        }
        const auto error = entry.find("error_occurred");
        const bool failed = error != entry.end() && error->is_boolean() && error->get<bool>();
        const auto rate = entry.find("bytes_per_second");
        if (!failed && (rate == entry.end() || !rate->is_number() ||
                        !std::isfinite(rate->get<double>()) || rate->get<double>() < 0)) {
            problems.Add(0, where + ": no \"bytes_per_second\" that is a number of at least 0; skipped");
            continue;
        }
        auto run = std::find_if(levels.begin(), levels.end(),
                                [&](const Run& known) { return known.table == parts.level; });
        if (run == levels.end()) {
            if (levels.size() == kMaxLevels) {
                problems.Add(0, where + ": more than " + std::to_string(kMaxLevels) + " levels; skipped");
                continue;
            }
            levels.push_back(context);
            levels.back().table = parts.level;
            levels.back().source = fileName + ", workload score at " + parts.level;
            run = levels.end() - 1;
        }
        RunResult* result = run->ResultOf(parts.candidate);
        if (result == nullptr) {
            problems.Add(0, where + ": more than " + std::to_string(Run::kMaxCandidates) +
                                " candidates; skipped");
            continue;
        }
        if (failed) {
            result->failed = true;
            continue;
        }
        result->sums.push_back(rate->get<double>() / 1024 / 1024);
    }
    for (Run& run : levels)
        if (!run.Results().empty()) runs.push_back(std::move(run));
    return any;
}

}  // namespace ostrel

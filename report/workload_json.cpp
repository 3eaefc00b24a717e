// SPDX-License-Identifier: Apache-2.0
#include "report/workload_json.h"

#include <map>

#include "report/statistics.h"
#include "report/workload_names.h"

namespace ostrel::report {

namespace {

using Json = nlohmann::ordered_json;

struct Sample {
    double nsPerCall = 0;
    double bytesPerSecond = 0;
    double harness = 0;
    int64_t iterations = 0;
};

struct Instance {
    std::string name;
    std::vector<Sample> samples;
    bool score = false;
};

Json Head(const std::string& name, int family, int instance, int repetitions) {
    return {{"name", name},           {"family_index", family},
            {"per_family_instance_index", instance},
            {"run_name", name},       {"run_type", "iteration"},
            {"repetitions", repetitions}};
}

}  // namespace

void AppendWorkloadEntries(Json& benchmarks, const std::vector<WorkloadRun>& runs, int firstFamily) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const WorkloadRun*>> byCandidate;
    for (const WorkloadRun& run : runs) {
        auto& list = byCandidate[run.candidate];
        if (list.empty()) order.push_back(run.candidate);
        list.push_back(&run);
    }
    int family = firstFamily;
    for (const std::string& candidate : order) {
        const auto& candidateRuns = byCandidate[candidate];
        const int repetitions = static_cast<int>(candidateRuns.size());
        std::vector<Instance> instances;
        std::map<std::string, size_t> instanceOf;
        const auto instance = [&](const std::string& name, bool score) -> size_t {
            const auto [found, added] = instanceOf.try_emplace(name, instances.size());
            if (added) instances.push_back({name, {}, score});
            return found->second;
        };
        for (const WorkloadRun* run : candidateRuns) {
            const auto entry = [&](const std::string& name, bool score) {
                Json json = Head(name, family, static_cast<int>(instance(name, score)), repetitions);
                json["repetition_index"] = run->repetition;
                json["threads"] = 1;
                return json;
            };
            for (const WorkloadResult& result : run->results) {
                const std::string name = WorkloadName(candidate, result.mix, result.level);
                Json json = entry(name, false);
                json["iterations"] = result.calls;
                json["real_time"] = result.nsPerCall;
                json["cpu_time"] = result.nsPerCall;
                json["time_unit"] = "ns";
                json["bytes_per_second"] = result.bytesPerSecond;
                json["harness_ns_per_call"] = result.harnessNsPerCall;
                json["level_bytes"] = result.levelBytes;
                json["sequence_mean_bytes"] = result.sequenceMeanBytes;
                json["mix_mean_bytes"] = result.mixMeanBytes;
                benchmarks.push_back(std::move(json));
                instances[instanceOf[name]].samples.push_back(
                    {result.nsPerCall, result.bytesPerSecond, result.harnessNsPerCall, result.calls});
            }
            if (run->failed) {
                for (const WorkloadScore& score : run->scores) {
                    Json json = entry(WorkloadScoreName(candidate, score.level), true);
                    json["error_occurred"] = true;
                    json["error_message"] = run->message;
                    benchmarks.push_back(std::move(json));
                }
                continue;
            }
            for (const WorkloadScore& score : run->scores) {
                const std::string name = WorkloadScoreName(candidate, score.level);
                Json json = entry(name, true);
                json["iterations"] = 1;
                json["real_time"] = score.nsPerCall;
                json["cpu_time"] = score.nsPerCall;
                json["time_unit"] = "ns";
                json["bytes_per_second"] = score.bytesPerSecond;
                json["score"] = score.bytesPerSecond;
                benchmarks.push_back(std::move(json));
                instances[instanceOf[name]].samples.push_back({score.nsPerCall, score.bytesPerSecond, 0, 1});
            }
        }
        if (repetitions >= 2) {
            for (size_t i = 0; i < instances.size(); ++i) {
                const Instance& at = instances[i];
                if (at.samples.size() < 2) continue;
                const auto column = [&](double Sample::*field) {
                    std::vector<double> values;
                    for (const Sample& sample : at.samples) values.push_back(sample.*field);
                    return values;
                };
                for (const Aggregate& aggregate : kAggregates) {
                    Json json = Head(at.name, family, static_cast<int>(i), repetitions);
                    json["name"] = at.name + "_" + aggregate.name;
                    json["run_type"] = "aggregate";
                    json["threads"] = 1;
                    json["aggregate_name"] = aggregate.name;
                    json["aggregate_unit"] = aggregate.name == "cv" ? "percentage" : "time";
                    json["iterations"] = static_cast<int64_t>(at.samples.size());
                    const double time = aggregate.of(column(&Sample::nsPerCall));
                    json["real_time"] = time;
                    json["cpu_time"] = time;
                    json["time_unit"] = "ns";
                    json["bytes_per_second"] = aggregate.of(column(&Sample::bytesPerSecond));
                    if (at.score)
                        json["score"] = json["bytes_per_second"];
                    else
                        json["harness_ns_per_call"] = aggregate.of(column(&Sample::harness));
                    benchmarks.push_back(std::move(json));
                }
            }
        }
        ++family;
    }
}

}  // namespace ostrel::report

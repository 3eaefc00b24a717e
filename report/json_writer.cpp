// SPDX-License-Identifier: Apache-2.0
#include "report/json_writer.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/text_file.h"
#include "report/benchmark_names.h"
#include "report/statistics.h"
#include "report/workload_json.h"

namespace ostrel::report {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kNanosecondsPerSecond = 1e9;

// A score entry's time: nanoseconds per mebibyte at its throughput (MB/s), so that a
// higher score is a shorter time, as Google Benchmark's tools read times. A
// throughput of 0 (a counter that never moved) has no time; it is written as 0.
double NanosecondsPerMebibyte(double mbPerSecond) {
    return mbPerSecond > 0 ? kNanosecondsPerSecond / mbPerSecond : 0;
}

}  // namespace

Json ContextJson(const RunContext& context) {
    Json caches = Json::array();
    for (const CacheLevel& cache : context.caches) {
        caches.push_back({{"type", cache.type},
                          {"level", cache.level},
                          {"size", cache.sizeBytes},
                          {"num_sharing", cache.numSharing}});
    }
    return {{"date", context.date},
            {"host_name", context.hostName},
            {"executable", context.executable},
            {"num_cpus", context.numCpus},
            {"mhz_per_cpu", context.mhzPerCpu},
            {"cpu_scaling_enabled", context.cpuScalingEnabled},
            {"caches", caches},
            {"load_avg", context.loadAverages},
            {"library_build_type", context.libraryBuildType},
            {"program", context.program},
            {"version", context.version},
            {"build_settings", context.buildSettings},
            {"os", context.os},
            {"processor", context.processor},
            {"features", context.features},
            {"class", context.processorClass},
            {"file_name_stem", context.fileNameStem},
            {"counter_frequency", context.counterFrequency}};
}

namespace {

// The entries of one candidate share a family; each run name is one instance of it.
class Family {
  public:
    Family(Json& out, int familyIndex, int repetitions)
        : out_(out), familyIndex_(familyIndex), repetitions_(repetitions) {}

    Json Entry(const std::string& runName) {
        const auto [found, added] =
            instances_.try_emplace(runName, static_cast<int>(instances_.size()));
        return {{"name", runName},
                {"family_index", familyIndex_},
                {"per_family_instance_index", found->second},
                {"run_name", runName},
                {"run_type", "iteration"},
                {"repetitions", repetitions_}};
    }

    Json Iteration(const std::string& runName, int repetition, int64_t iterations,
                   double nanoseconds) {
        Json entry = Entry(runName);
        entry["repetition_index"] = repetition;
        entry["threads"] = 1;
        entry["iterations"] = iterations;
        entry["real_time"] = nanoseconds;
        entry["cpu_time"] = nanoseconds;
        entry["time_unit"] = "ns";
        return entry;
    }

    void Add(Json entry) { out_.push_back(std::move(entry)); }

  private:
    Json& out_;
    int familyIndex_;
    int repetitions_;
    std::map<std::string, int> instances_;
};

// One sub-benchmark or sum entry of every successful run, for the aggregates.
struct Sample {
    double time = 0;  // per mebibyte
    double spanSeconds = 0;
    double mbPerSecond = 0;
    double score = 0;
};

void AddAggregates(Family& family, const std::string& runName, const std::vector<Sample>& samples,
                   bool hasThroughput) {
    auto column = [&](double Sample::*field) {
        std::vector<double> values;
        for (const Sample& sample : samples) values.push_back(sample.*field);
        return values;
    };
    for (const Aggregate& aggregate : kAggregates) {
        Json entry = family.Entry(runName);
        entry["name"] = runName + "_" + aggregate.name;
        entry["run_type"] = "aggregate";
        entry["threads"] = 1;
        entry["aggregate_name"] = aggregate.name;
        entry["aggregate_unit"] = aggregate.name == "cv" ? "percentage" : "time";
        entry["iterations"] = static_cast<int64_t>(samples.size());
        const double time = aggregate.of(column(&Sample::time));
        entry["real_time"] = time;
        entry["cpu_time"] = time;
        entry["time_unit"] = "ns";
        if (hasThroughput) entry["mb_per_second"] = aggregate.of(column(&Sample::mbPerSecond));
        entry["score"] = aggregate.of(column(&Sample::score));
        entry["span_seconds"] = aggregate.of(column(&Sample::spanSeconds));
        family.Add(std::move(entry));
    }
}

void AddCandidate(Json& out, int familyIndex, const std::vector<const BenchmarkRun*>& runs) {
    Family family(out, familyIndex, static_cast<int>(runs.size()));
    const std::string& candidate = runs.front()->candidate;
    std::array<std::vector<Sample>, 5> subSamples;
    std::vector<Sample> sumSamples;

    for (const BenchmarkRun* run : runs) {
        SizeNamer namer(candidate);
        for (const SizeResult& size : run->sizes) {
            if (size.arraySize == 0) continue;  // sub-benchmark 5 has no sizes of its own
            const double perCall = size.calls > 0 ? static_cast<double>(size.seconds) *
                                                        kNanosecondsPerSecond /
                                                        static_cast<double>(size.calls)
                                                  : 0;
            Json entry = family.Iteration(namer.Name(size), run->repetition, size.calls, perCall);
            entry["bytes_per_second"] = size.bytesPerSecond;
            entry["mb_per_second"] = size.mbPerSecond;
            family.Add(std::move(entry));
        }
        if (run->failed) {
            // What Google Benchmark writes for a run that ended with an error.
            Json entry = family.Entry(SumName(candidate));
            entry["repetition_index"] = run->repetition;
            entry["threads"] = 1;
            entry["error_occurred"] = true;
            entry["error_message"] = run->failure.empty() ? "Failed" : run->failure;
            entry["iterations"] = 0;
            entry["real_time"] = 0.0;
            entry["cpu_time"] = 0.0;
            entry["time_unit"] = "ns";
            family.Add(std::move(entry));
            continue;
        }
        double totalSeconds = 0;
        for (int i = 0; i < 5; ++i) {
            const SubBenchmarkResult& sub = run->subBenchmarks[static_cast<size_t>(i)];
            const auto seconds = static_cast<double>(sub.seconds);
            totalSeconds += seconds;
            const auto result = static_cast<double>(sub.result);
            const double time = NanosecondsPerMebibyte(result);
            Json entry =
                family.Iteration(SubBenchmarkName(candidate, i + 1), run->repetition, 1, time);
            entry["mb_per_second"] = result;
            entry["score"] = static_cast<double>(sub.weighted);
            entry["span_seconds"] = seconds;
            family.Add(std::move(entry));
            subSamples[static_cast<size_t>(i)].push_back(
                {time, seconds, result, static_cast<double>(sub.weighted)});
        }
        const auto sum = static_cast<double>(run->sum);
        const double time = NanosecondsPerMebibyte(sum);
        Json entry = family.Iteration(SumName(candidate), run->repetition, 1, time);
        entry["score"] = sum;
        entry["span_seconds"] = totalSeconds;
        family.Add(std::move(entry));
        sumSamples.push_back({time, totalSeconds, 0, sum});
    }

    // Aggregates are over the runs that succeeded; none of them, no aggregates.
    if (runs.size() < 2 || sumSamples.empty()) return;
    for (int i = 0; i < 5; ++i)
        AddAggregates(family, SubBenchmarkName(candidate, i + 1),
                      subSamples[static_cast<size_t>(i)], true);
    AddAggregates(family, SumName(candidate), sumSamples, false);
}

Json BenchmarksJson(const std::vector<BenchmarkRun>& runs) {
    // Candidates in the order they first ran, each with all its repetitions.
    std::vector<std::vector<const BenchmarkRun*>> candidates;
    std::map<std::string, size_t> position;
    for (const BenchmarkRun& run : runs) {
        const auto [found, added] = position.try_emplace(run.candidate, candidates.size());
        if (added) candidates.emplace_back();
        candidates[found->second].push_back(&run);
    }
    Json out = Json::array();
    for (size_t i = 0; i < candidates.size(); ++i)
        AddCandidate(out, static_cast<int>(i), candidates[i]);
    return out;
}

Json ValidationJson(const std::vector<ValidationResult>& results) {
    Json out = Json::array();
    for (const ValidationResult& result : results) {
        out.push_back({{"name", result.name},
                       {"passed", result.passed},
                       {"message", result.message},
                       {"seconds", result.seconds}});
    }
    return out;
}

}  // namespace

std::string JsonText(const RunData& data) {
    Json context = ContextJson(data.context);
    Json benchmarks = BenchmarksJson(data.benchmarks);
    if (!data.workloads.empty()) {
        context["workload_seed"] = data.workloadSeed;
        int families = 0;
        for (const Json& entry : benchmarks)
            families = std::max(families, entry["family_index"].get<int>() + 1);
        AppendWorkloadEntries(benchmarks, data.workloads, families);
    }
    const Json document = {{"context", std::move(context)},
                           {"benchmarks", std::move(benchmarks)},
                           {"validation", ValidationJson(data.validation)}};
    return DocumentText(document);
}

std::string DocumentText(const Json& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void WriteJson(const RunData& data, const std::string& path) {
    SaveText(path, JsonText(data));
}

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#include "report/json_writer.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/text_file.h"
#include "report/benchmark_names.h"
#include "report/result_json.h"
#include "report/workload_json.h"

namespace ostrel::report {

namespace {

using Json = nlohmann::ordered_json;

// Turns the results of a run into a JSON document that Google Benchmark's tools can read.
// BenchmarkEntries groups the runs by candidate and AddCandidate writes the entries of each group;
// JsonText then adds aggregates, workloads and validation results, and DocumentText makes the
// text. The objects are of the ordered kind, so keys come out in the order they are written here.
// ContextJson and DocumentText also serve the placement output, so a change to either shows there
// too.
constexpr double kNanosecondsPerSecond = 1e9;

// A score entry's time: nanoseconds per mebibyte at its throughput (MB/s), so that a
// higher score is a shorter time, as Google Benchmark's tools read times. A
// throughput of 0 (a counter that never moved) has no time; it is written as 0.
double NanosecondsPerMebibyte(double mbPerSecond) {
    // 2000 MB/s gives 500000 ns. A NaN fails the comparison too and gives 0, so no infinity or NaN
    // comes from the division by zero.
    return mbPerSecond > 0 ? kNanosecondsPerSecond / mbPerSecond : 0;
}

}  // namespace

Json ContextJson(const RunContext& context) {
    // Made an array explicitly, so that a machine without known caches gives [] and not null.
    Json caches = Json::array();
    for (const CacheLevel& cache : context.caches) {
        caches.push_back({{"type", cache.type},
                          {"level", cache.level},
                          {"size", cache.sizeBytes},
                          {"num_sharing", cache.numSharing}});
    }
    // The JSON library reads a braced list as an object only when each element is a pair that
    // starts with a string; one element of another form would turn the whole into an array.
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

// One candidate's runs, its repetitions, in the order they ran.
void AddCandidate(std::vector<ResultEntry>& out, const std::vector<const BenchmarkRun*>& runs) {
    // Needs at least one run; BenchmarkEntries creates a group only together with its first run.
    const std::string& candidate = runs.front()->candidate;
    const int repetitions = static_cast<int>(runs.size());
    const auto add = [&](const BenchmarkRun& run, std::string name, int64_t iterations, double nanoseconds,
                         std::vector<ResultCounter> counters, bool aggregated) -> ResultEntry& {
        // The reference returned is good only until the next entry is added, as the vector may
        // then move its elements.
        ResultEntry& entry = out.emplace_back();
        entry.family = candidate;
        entry.name = std::move(name);
        entry.repetition = run.repetition;
        entry.repetitions = repetitions;
        entry.iterations = iterations;
        entry.nanoseconds = nanoseconds;
        entry.counters = std::move(counters);
        entry.aggregated = aggregated;
        return entry;
    };
    for (const BenchmarkRun* run : runs) {
        // A new namer for each run, so that the names of one repetition do not depend on the sizes
        // seen in an earlier one.
        SizeNamer namer(candidate);
        for (const SizeResult& size : run->sizes) {
            if (size.arraySize == 0) continue;  // sub-benchmark 5 has no sizes of its own
            // The mean time of one call: 0.5 s over 1000000 calls is 500 ns. Without calls it is 0
            // instead of a division by zero.
            const double perCall = size.calls > 0 ? static_cast<double>(size.seconds) *
                                                        kNanosecondsPerSecond /
                                                        static_cast<double>(size.calls)
                                                  : 0;
            add(*run, namer.Name(size), size.calls, perCall,
                {{"bytes_per_second", size.bytesPerSecond}, {"mb_per_second", size.mbPerSecond}}, false);
        }
        // A failed run keeps the sizes it measured, but its sub-benchmarks are left out and its
        // sum entry carries the error. An empty message becomes "Failed", so that the error text
        // is never empty.
        if (run->failed) {
            add(*run, SumName(candidate), 0, 0, {}, false).error = run->failure.empty() ? "Failed" : run->failure;
            continue;
        }
        double totalSeconds = 0;
        for (int i = 0; i < 5; ++i) {
            const SubBenchmarkResult& sub = run->subBenchmarks[static_cast<size_t>(i)];
            const auto seconds = static_cast<double>(sub.seconds);
            // Added up as measured, without weights, for the span_seconds of the sum entry below.
            totalSeconds += seconds;
            const auto result = static_cast<double>(sub.result);
            // The array counts from 0, the names from 1 (SB1 to SB5).
            add(*run, SubBenchmarkName(candidate, i + 1), 1, NanosecondsPerMebibyte(result),
                {{"mb_per_second", result, true},
                 {"score", static_cast<double>(sub.weighted), true},
                 {"span_seconds", seconds, true}},
                true);
        }
        // The sum is a score, but its time is worked out as if it were MB/s: 4000 gives 250000 ns.
        const auto sum = static_cast<double>(run->sum);
        add(*run, SumName(candidate), 1, NanosecondsPerMebibyte(sum),
            {{"score", sum, true}, {"span_seconds", totalSeconds, true}}, true);
    }
}

Json ValidationJson(const std::vector<ValidationResult>& results) {
    // An array from the start, so that a run without validation writes [] and not null.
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

std::vector<ResultEntry> BenchmarkEntries(const std::vector<BenchmarkRun>& runs) {
    // Candidates in the order they first ran, each with all its repetitions.
    std::vector<std::vector<const BenchmarkRun*>> candidates;
    std::map<std::string, size_t> position;
    for (const BenchmarkRun& run : runs) {
        // The map gives each candidate its index in candidates; the size passed is the index the
        // new list is about to get. Runs of A, B, A find 0, 1, 0, so A has the first and third
        // run. The output order comes from the vector, not from the sorted map.
        const auto [found, added] = position.try_emplace(run.candidate, candidates.size());
        if (added) candidates.emplace_back();
        // Pointers into the caller's vector, which must not change until the entries are made.
        candidates[found->second].push_back(&run);
    }
    std::vector<ResultEntry> entries;
    for (const auto& candidate : candidates) AddCandidate(entries, candidate);
    return entries;
}

std::string JsonText(const RunData& data) {
    Json context = ContextJson(data.context);
    Json benchmarks = Json::array();
    // Must come before the workloads: the family count it returns is passed on there, so that
    // their families continue after these.
    const int families = AppendEntries(benchmarks, WithAggregates(BenchmarkEntries(data.benchmarks)));
    if (!data.workloads.empty()) {
        // The seed appears in the context only when workloads were run.
        context["workload_seed"] = data.workloadSeed;
        AppendEntries(benchmarks, WithAggregates(WorkloadEntries(data.workloads)), families);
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
    // The text is complete before the file is touched, so an exception while building it leaves
    // the file alone.
    SaveText(path, JsonText(data));
}

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
// JSON results in the agreed layout of the program's --json output: a context and
// Google Benchmark's entries per size, per sub-benchmark and per candidate ("/Sum").
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ostrel::test {

// Builds result documents as JSON input for tests. ResultsJson walks the candidates, makes the
// entries of each repetition through Entry, adds aggregates on request and wraps them together
// with the fixed context and one validation result. The names and sums given here are what a test
// controls; the remaining figures are constants, so differences between candidates come from their
// sums. The length of a list of sums sets the number of repetitions.
struct CandidateSums {
    std::string name;
    std::vector<double> sums;  // one per repetition
};

inline nlohmann::json ResultsContext() {
    return {{"date", "2026-12-24T03:10:11+00:00"},
            {"host_name", "bench1"},
            {"num_cpus", 16},
            {"mhz_per_cpu", 2450},
            {"caches", nlohmann::json::array()},
            {"program", "ostrel"},
            {"version", "9.4.1"},
            {"build_settings", "R- Q- O+"},
            {"os", "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64"},
            {"processor",
             "AMD EPYC 7B13 (AuthenticAMD, type 0, family 019, model 01, stepping 1), 2449.9 MHz"},
            {"features", "AMD MMX SSE SSE2 SSE3"},
            {"class", "Blended_SSE2"},
            {"file_name_stem", "Blended_SSE2_AMD_F25_M1"},
            {"counter_frequency", 1000000000}};
}

// The score is written twice, as mb_per_second and as score. Callers alter the returned object
// where an entry differs, as with the bytes per second of a size or the fields of an aggregate.
inline nlohmann::json Entry(const std::string& name, int repetitions, int repetition,
                            double score) {
    return {{"name", name},
            {"run_name", name},
            {"run_type", "iteration"},
            {"repetitions", repetitions},
            {"repetition_index", repetition},
            {"threads", 1},
            {"iterations", 1000},
            {"real_time", 12.5},
            {"cpu_time", 12.5},
            {"time_unit", "ns"},
            {"mb_per_second", score},
            {"score", score}};
}

// withMedians adds the aggregates Google Benchmark writes for repetitions.
inline nlohmann::json ResultsJson(const std::vector<CandidateSums>& candidates, bool withMedians) {
    nlohmann::json benchmarks = nlohmann::json::array();
    for (const CandidateSums& candidate : candidates) {
        const int repetitions = static_cast<int>(candidate.sums.size());
        for (int r = 0; r < repetitions; ++r) {
            // The entries of one repetition stay together, size, sub-benchmark, then sum, before
            // the next repetition starts.
            nlohmann::json size = Entry(candidate.name + "/SB1/1024", repetitions, r, 900);
            size["bytes_per_second"] = 9.4e8;
            benchmarks.push_back(size);
            benchmarks.push_back(Entry(candidate.name + "/SB1", repetitions, r, 315));
            benchmarks.push_back(Entry(candidate.name + "/Sum", repetitions, r, candidate.sums[r]));
        }
        if (!withMedians) continue;
        // A sorted copy, because the sums themselves are in order of repetition. With medians on,
        // each candidate needs at least one sum, as an element is read from this list below.
        std::vector<double> sorted = candidate.sums;
        std::sort(sorted.begin(), sorted.end());
        for (const char* aggregate : {"mean", "median", "stddev", "cv"}) {
            // The median is the element at half the length: sums 3, 1, 2 sort to 1, 2, 3 and give
            // element 1, which is 2. With an even count it is the upper of the middle two. Mean,
            // stddev and cv carry a constant 1.5 that does not follow from the sums.
            nlohmann::json entry =
                Entry(candidate.name + "/Sum_" + aggregate, repetitions, 0,
                      std::string(aggregate) == "median" ? sorted[sorted.size() / 2] : 1.5);
            // Entry has set the run name to the suffixed name; an aggregate has to name the run of
            // its repetitions instead.
            entry["run_name"] = candidate.name + "/Sum";
            entry["run_type"] = "aggregate";
            entry["aggregate_name"] = aggregate;
            entry.erase("repetition_index");
            benchmarks.push_back(entry);
        }
    }
    return {
        {"context", ResultsContext()},
        {"benchmarks", benchmarks},
        {"validation", nlohmann::json::array({{{"name", "Move_RTL_IA32_1"}, {"passed", true}}})}};
}

}  // namespace ostrel::test

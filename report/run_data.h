// SPDX-License-Identifier: Apache-2.0
#pragma once
// A headless or windowed run as data: what it measured, per candidate, sub-benchmark
// and size, and what validation found; the writers turn it into JSON and CSV.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::report {

struct CacheLevel {
    std::string type;  // "Data", "Instruction" or "Unified"
    int level = 0;
    int64_t sizeBytes = 0;
    int numSharing = 0;  // 0: not known
};

// The machine and the program a run was made with.
struct RunContext {
    std::string date;  // ISO 8601
    std::string hostName;
    std::string executable;
    int numCpus = 0;         // online
    int64_t mhzPerCpu = 0;   // the measured clock, rounded
    bool cpuScalingEnabled = false;
    std::vector<CacheLevel> caches;
    std::vector<double> loadAverages;  // over 1, 5 and 15 minutes
    std::string libraryBuildType = "release";  // "debug" for a build with assertions
    std::string program;
    std::string version;
    std::string buildSettings;
    std::string os;
    std::string processor;  // the processor description line
    std::string features;
    std::string processorClass;
    std::string fileNameStem;
    int64_t counterFrequency = 0;  // ticks per second
};

// One block size of sub-benchmarks 1 to 4, or the single span of sub-benchmark 5
// (arraySize 0).
struct SizeResult {
    int subBenchmark = 0;  // 1 to 5
    int step = 0;          // from 1 within its sub-benchmark; sizes of sub-benchmark 4 recur
    int64_t arraySize = 0;
    int64_t calls = 0;        // candidate calls inside the timed span
    long double seconds = 0;  // the timed span
    int64_t bytes = 0;
    int64_t bytesPerSecond = 0;
    int64_t mbPerSecond = 0;  // the figure the window shows for the size
};

struct SubBenchmarkResult {
    long double result = 0;    // MB/s: the mean over the sizes, or sub-benchmark 5's figure
    long double weighted = 0;  // result x weight
    long double seconds = 0;   // the sum of its timed spans
    int64_t calls = 0;
};

// One benchmark of one candidate.
struct BenchmarkRun {
    std::string candidate;
    int repetition = 0;   // from 0
    bool failed = false;  // "Failed": no figures beyond the sizes measured before the failure
    std::string failure;  // what made it fail
    std::vector<SizeResult> sizes;
    std::array<SubBenchmarkResult, 5> subBenchmarks{};
    long double sum = 0;
};

struct ValidationResult {
    std::string name;
    bool passed = false;
    std::string message;  // the failing test's message; empty when passed
    double seconds = 0;
};

// One mix at one working-set level of a workload run.
struct WorkloadResult {
    std::string mix;
    std::string level;  // L1, L2, LLC, DRAM
    int64_t levelBytes = 0;
    int64_t calls = 0;        // in the timed span the figures are of
    int64_t bytes = 0;        // moved in that span
    double seconds = 0;       // that span
    double nsPerCall = 0;
    double bytesPerSecond = 0;
    double harnessNsPerCall = 0;  // the same span with a move that returns at once
    double sequenceMeanBytes = 0;  // the mean count of the calls timed
    double mixMeanBytes = 0;       // the mean count of the mix they were drawn from
};

// The geometric mean of a level's bytes per second over the mixes.
struct WorkloadScore {
    std::string level;
    double bytesPerSecond = 0;
    double nsPerCall = 0;  // the geometric mean of the mixes' times per call
};

// One candidate over the mixes and levels.
struct WorkloadRun {
    std::string candidate;
    int repetition = 0;
    bool failed = false;
    std::string message;  // why it failed
    std::vector<WorkloadResult> results;
    std::vector<WorkloadScore> scores;  // per level (only the level named when it failed)
};

struct RunData {
    RunContext context;
    std::vector<BenchmarkRun> benchmarks;  // grouped by candidate, repetitions in order
    std::vector<ValidationResult> validation;
    std::vector<WorkloadRun> workloads;  // grouped by candidate, repetitions in order
    uint64_t workloadSeed = 0;
};

}  // namespace ostrel::report

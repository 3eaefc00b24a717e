// SPDX-License-Identifier: Apache-2.0
#pragma once
// A small run as data for the writers' tests.
#include "report/run_data.h"

namespace ostrel::report::test {

// Makes fixed run data that scales as a whole. Size works out the bytes and the bytes per second
// from calls and seconds, but takes the MB/s from its caller. Run combines such sizes with five
// sub-benchmark results, and SampleRun adds context, repetitions and validation results.
inline SizeResult Size(int sub, int step, int64_t size, int64_t calls, long double seconds,
                       int64_t mbPerSecond) {
    return {sub,
            step,
            size,
            calls,
            seconds,
            size * calls,
            static_cast<int64_t>(size * calls / seconds),
            mbPerSecond};
}

// One run of candidate: SB1 at 1024, SB4 at 1, 1 and 2 bytes, SB5's single span.
inline BenchmarkRun Run(const std::string& candidate, int repetition, long double scale) {
    BenchmarkRun run;
    run.candidate = candidate;
    run.repetition = repetition;
    // The MB/s figures fit scale 1: 1024 * 1000 bytes in 1 ms are 1.024e9 bytes/s, or 976 in units
    // of 1024 * 1024, rounded down. Another scale changes the seconds and bytes per second, not
    // these.
    run.sizes = {Size(1, 1, 1024, 1000, 0.001L * scale, 976),
                 Size(4, 1, 1, 1600, 0.0001L * scale, 15), Size(4, 2, 1, 1600, 0.0001L * scale, 15),
                 Size(4, 3, 2, 1600, 0.0002L * scale, 15),
                 Size(5, 1, 0, 250'000, 0.5L * scale, 238)};
    // A larger scale is a slower run: seconds grow and results shrink. The fourth entry totals the
    // three sizes above, 3 * 1600 calls in 0.0004 s.
    run.subBenchmarks = {SubBenchmarkResult{1000 / scale, 350 / scale, 0.001L * scale, 1000},
                         SubBenchmarkResult{2000 / scale, 3200 / scale, 0.002L * scale, 10},
                         SubBenchmarkResult{500 / scale, 415 / scale, 0.003L * scale, 20},
                         SubBenchmarkResult{15 / scale, 46.2L / scale, 0.0004L * scale, 4800},
                         SubBenchmarkResult{238 / scale, 28.917L / scale, 0.5L * scale, 250'000}};
    // Added up from the weighted figures so that it holds at any scale.
    run.sum = 0;
    for (const SubBenchmarkResult& sub : run.subBenchmarks) run.sum += sub.weighted;
    run.failed = false;
    return run;
}

inline RunData SampleRun(long double scale) {
    RunData data;
    data.context.date = "2026-12-24T03:00:00+00:00";
    data.context.processor = "AMD EPYC, 2596.1 MHz";
    data.context.caches = {{"Data", 1, 49152, 0}};
    data.context.counterFrequency = 1'000'000'000;
    for (int r = 0; r < 3; ++r)
        data.benchmarks.push_back(Run("Move_KYR_SSE2_10", r, scale * (1 + r / 100.0L)));
    data.benchmarks.push_back(Run("Move_RTL_IA32_1", 0, scale));
    data.validation = {{"Move_RTL_IA32_1", true, "", 1.5},
                       {"Move_KYR_PAS_10", false, "Move does not pass Validate17", 0.25}};
    return data;
}

}  // namespace ostrel::report::test

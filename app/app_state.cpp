// SPDX-License-Identifier: Apache-2.0
#include "app/app_state.h"

namespace ostrel {

// Builds the four log file names from one pattern, so version "1.0" and stem "X" give
// Move_1.0_Validation_X.txt, then fills in the cache size, where 256 KB gives 262144 bytes;
// LogLines and BestBenchmark keep their defaults.
AppState MakeAppState(const std::string& fileNameStem, const std::string& programVersion,
                      uint32_t l2KB, LogEnvironment environment) {
    auto name = [&](const char* kind) {
        return std::string("Move") + "_" + programVersion + "_" + kind + "_" + fileNameStem + ".txt";
    };
    AppState state;
    state.ValidationFileName = name("Validation");
    state.BenchmarkFileName = name("Benchmark");
    state.ResultsFileName = name("Results");
    state.WorkloadsFileName = name("Workloads");
    state.CacheSizeBytes = static_cast<int32_t>(l2KB * 1024);
    state.Environment = std::move(environment);
    return state;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The values the main window computes once at creation and keeps for the life of the process.
#include <cstdint>
#include <string>
#include <vector>

#include "app/run_log.h"

namespace ostrel {

struct AppState {
    std::string ValidationFileName;
    std::string BenchmarkFileName;
    std::string ResultsFileName;
    std::string WorkloadsFileName;  // the workload log
    std::vector<std::string> LogLines;  // where a log file is assembled before it is written
    int32_t CacheSizeBytes = 0;         // level-2 cache size in bytes
    long double BestBenchmark = 0;      // the best benchmark sum since start-up (extended)
    LogEnvironment Environment;         // what log headers say about program and machine
};

// The three file names ("%s_%s_Validation_%s.txt" and its siblings, from "Move",
// the program version and the processor-class stem) and CacheSizeBytes = l2KB * 1024.
AppState MakeAppState(const std::string& fileNameStem, const std::string& programVersion,
                      uint32_t l2KB, LogEnvironment environment);

}  // namespace ostrel

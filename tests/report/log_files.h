// SPDX-License-Identifier: Apache-2.0
#pragma once
// Benchmark logs for the reader tests: written by the program's own Bench All into a
// temporary folder, and hand-made ones.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "benchmark/benchmark_commands.h"
#include "platform/text_file.h"
#include "tests/benchmark/stepping_counter.h"
#include "tests/support/recording_view.h"

namespace ostrel::test {

inline std::time_t FixedClock() {
    return 1'766'400'000;
}

inline LogEnvironment TestEnvironment() {
    return {
        "ostrel",
        "9.4.1",
        "R- Q- O+",
        "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64",
        "AMD EPYC 7B13 64-Core Processor (AuthenticAMD, type 0, family 019, model 01, stepping 1), "
        "2449.9 MHz, 16 logical CPUs, 8 CPU cores, 1 physical CPUs",
        "AMD MMX SSE SSE2 SSE3"};
}

// A folder of its own for a test, removed with it.
class TempFolder {
  public:
    TempFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("ostrel_report_" + std::to_string(getpid()) + "_" + std::to_string(++count_))) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    static inline int count_ = 0;
    std::filesystem::path path_;
};

// Runs Bench All `times` times on one report page, as the window does, appending a
// block to logFile each time; returns the report page.
inline std::vector<std::string> WriteBenchAllLog(const std::string& logFile, int times,
                                                 int64_t ticksPerRead = 1'000) {
    RecordingView view;
    SteppingCounter counter{1'000'000'000, ticksPerRead};
    AppState state;
    state.CacheSizeBytes = 64 * 1024;
    state.BenchmarkFileName = logFile;
    state.Environment = TestEnvironment();
    BenchTools tools;
    tools.counter = &counter;
    tools.repetitions = kShortRepetitions;
    tools.clock = FixedClock;
    for (int i = 0; i < times; ++i)
        BenchmarkAllButtonClick(
            view, state, [] { return 5; }, tools);
    SelectMoveFunction(0);
    return view.report;
}

}  // namespace ostrel::test

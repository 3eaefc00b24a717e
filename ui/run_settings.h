// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sizes and tools the window's validation and benchmark commands run with:
// the real ones by default; tests and helper programs shorten them.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "benchmark/bench_tools.h"
#include "validation/limits.h"
#include "workload/workload_run.h"

namespace ostrel {

class ProgressLine;

struct RunSettings {
    ValidationLimits validation;
    // The validations' workers (--jobs); 0: as the options window says.
    int validationWorkers = 0;
    BenchTools bench;
    workload::WorkloadLimits workloads;
    std::vector<workload::Level> workloadLevels;  // empty: this machine's
    std::string dataFolder;                       // empty: DataFolder()
    // Where a failed command's message goes; an error box when empty.
    std::function<void(const std::string& message)> showError;
    // Where the runs' status and progress are shown as well, as the headless commands
    // show theirs: for a window nobody sees.
    ProgressLine* progress = nullptr;
    // A run the window was closed during gets closeGrace to end by itself; then abandonRun
    // (the program sets CloseDeadline::EndProgram). Empty: the window waits for the run.
    std::chrono::milliseconds closeGrace{500};
    std::function<void()> abandonRun;
};

}  // namespace ostrel

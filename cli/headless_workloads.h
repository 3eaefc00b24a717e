// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --workloads: the chosen candidates over size mixes at working-set levels.
#include <ostream>

#include "app/app_state.h"
#include "benchmark/bench_tools.h"
#include "cli/headless_options.h"
#include "cli/progress_line.h"
#include "workload/workload_run.h"

namespace ostrel {

// Reads the shipped mixes from dataFolder and the options' mix files (a bad file is
// reported and left out), picks the options' mixes (the defaults when none) and levels
// (all when none), runs every chosen candidate over them, prints the table, appends a
// block to the workload log and writes the data files. Returns 0; 1 when a candidate
// failed or a file could not be written; 2 for an unknown mix or level or a mix file
// that cannot be used.
int WorkloadsCommand(const HeadlessOptions& options, AppState& state, std::ostream& out,
                     std::ostream& err, ProgressLine& progress, const std::string& dataFolder,
                     BenchTools tools = {}, const workload::WorkloadLimits& limits = {},
                     std::vector<workload::Level> levels = workload::HostLevels());

}  // namespace ostrel

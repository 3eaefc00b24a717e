// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --bench: the benchmark of the chosen candidates, one at a time, as Bench All
// runs it.
#include <ostream>

#include "app/app_state.h"
#include "benchmark/bench_tools.h"
#include "cli/headless_options.h"
#include "cli/progress_line.h"

namespace ostrel {

// Benchmarks every chosen candidate options.repetitions times in registry order,
// sorting the report as the settings file says after every run; prints the report
// lines (with repetitions, then an empty line and the table of their aggregates), appends the benchmark log block and writes the data files (with the
// repetitions' aggregates). Returns 0, or 1 when a run failed or a file could not
// be written.
int BenchCommand(const HeadlessOptions& options, AppState& state, std::ostream& out,
                 std::ostream& err, ProgressLine& progress, int sortReportByIndex,
                 BenchTools tools = {});

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// One benchmark of the selected candidate: the five sub-benchmarks, their weighted
// values, the sum, the best sum and the report line.
#include "app/app_state.h"
#include "app/main_view.h"
#include "benchmark/bench_tools.h"

namespace ostrel {

// Never lets a failure out: any exception or trapped fault inside becomes the status
// "Stopped on exception" and the report line name, tab, "Failed"; its message goes
// to the runFailed listener only. RunCancelled (the window closing) passes through.
void RunBenchmark(MainView& view, AppState& state, const BenchTools& tools = {});

}  // namespace ostrel

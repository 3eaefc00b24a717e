// SPDX-License-Identifier: Apache-2.0
#pragma once
// One benchmark of the selected candidate: the five sub-benchmarks, their weighted
// values, the sum, the best sum and the report line.
#include "app/app_state.h"
#include "app/main_view.h"
#include "app/candidate_worker.h"
#include "benchmark/bench_tools.h"

namespace ostrel {

// Never lets a failure out: any exception or trapped fault inside becomes the status
// "Stopped on exception" and the report line name, tab, "Failed"; its message goes
// to the runFailed listener only. RunCancelled (the window closing) passes through.
void RunBenchmark(MainView& view, AppState& state, const BenchTools& tools = {});

// Measuring in a worker process (app/candidate_worker.h): measure gets the worker's view
// and a copy of tools whose sizes measured reach tools' listener; its result comes
// back. Frames it sends from kFirstResultTag + 8 go to results. Its failure, or its
// process's, raises.
using WorkerMeasure = std::function<long double(MainView&, BenchTools&, WorkerLink&)>;
inline constexpr uint8_t kFirstMeasureTag = kFirstResultTag + 8;
long double MeasureInWorker(MainView& view, const BenchTools& tools, const WorkerMeasure& measure,
                            const WorkerResults& results = {});

}  // namespace ostrel

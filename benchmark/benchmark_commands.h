// SPDX-License-Identifier: Apache-2.0
#pragma once
// The main window's benchmark commands, written against the window seam. Failures of
// the speed buttons leave through the exception (the window shows the message);
// the benchmark runs turn them into "Failed" report lines.
#include <functional>
#include <vector>

#include "app/app_state.h"
#include "app/main_view.h"
#include "benchmark/bench_tools.h"

namespace ostrel {

// The item index of the options window's "Sort Report By" group, read when a sort is due.
using SortIndexSource = std::function<int()>;

// One sub-benchmark alone; its weighted value goes to its SubBenchmarkNEdit.
void SubBenchmark1SpeedButtonClick(MainView& view, const AppState& state,
                                   const BenchTools& tools = {});
void SubBenchmark2SpeedButtonClick(MainView& view, const AppState& state,
                                   const BenchTools& tools = {});
void SubBenchmark3SpeedButtonClick(MainView& view, const AppState& state,
                                   const BenchTools& tools = {});
// Scales the chart's bottom axis to 55 first.
void SubBenchmark4SpeedButtonClick(MainView& view, const AppState& state,
                                   const BenchTools& tools = {});
void SubBenchmark5SpeedButtonClick(MainView& view, const AppState& state,
                                   const BenchTools& tools = {});

// Clears the four bar series, runs one benchmark and sorts the report.
void BenchmarkButtonClick(MainView& view, AppState& state, const SortIndexSource& sortReportByIndex,
                          const BenchTools& tools = {});
void BenchmarkTwiceButtonClick(MainView& view, AppState& state, const BenchTools& tools = {});
// Two runs, a pause of one second, a third run.
void BenchThreeTimesButtonClick(MainView& view, AppState& state, const BenchTools& tools = {});

// Told before every run of a candidate: its selector index and the repetition, from 0.
using RunStart = std::function<void(int index, int repetition)>;

// Benchmarks the selector items of indices in turn, each runsPerCandidate times,
// sorting the report after every run.
void BenchmarkCandidates(MainView& view, AppState& state, const std::vector<int>& indices,
                         int runsPerCandidate, const SortIndexSource& sortReportByIndex,
                         const BenchTools& tools, const RunStart& runStarts = {});

// Benchmarks every candidate of the selector in turn, sorting after each, and appends
// a dated block to BenchmarkFileName. A failure to read or write the log leaves
// through the exception.
void BenchmarkAllButtonClick(MainView& view, AppState& state,
                             const SortIndexSource& sortReportByIndex,
                             const BenchTools& tools = {}, const RunStart& runStarts = {});

// Appends the dated block of report lines to the benchmark log, as Bench All does.
void AppendBenchmarkLog(const MainView& view, AppState& state, const BenchTools& tools = {});

}  // namespace ostrel

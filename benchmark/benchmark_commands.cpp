// SPDX-License-Identifier: Apache-2.0
#include "benchmark/benchmark_commands.h"

#include <numeric>

#include "app/clear_results.h"
#include "app/registry.h"
#include "app/run_log.h"
#include "benchmark/benchmark_run.h"
#include "benchmark/report_sort.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/text_forms.h"

namespace ostrel {

namespace {

// The product of result and weight, formed in extended precision, shown as a double.
void ShowWeighted(MainView& view, Control edit, long double result, double weight) {
    view.SetEditText(edit, FixedText(static_cast<double>(result * weight), 0));
}

}  // namespace

void SubBenchmark1SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    ShowWeighted(view, Control::SubBenchmark1Edit, SubBenchmark1(view, tools), kWeights[0]);
}

void SubBenchmark2SpeedButtonClick(MainView& view, const AppState& state, const BenchTools& tools) {
    ShowWeighted(view, Control::SubBenchmark2Edit, SubBenchmark2(view, state.CacheSizeBytes, tools),
                 kWeights[1]);
}

void SubBenchmark3SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    ShowWeighted(view, Control::SubBenchmark3Edit, SubBenchmark3(view, tools), kWeights[2]);
}

void SubBenchmark4SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    view.SetBottomAxisMaximum(sub4::kSpeedButtonAxisMaximum);
    ShowWeighted(view, Control::SubBenchmark4Edit, SubBenchmark4(view, tools), kWeights[3]);
}

void SubBenchmark5SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    // This one rounds its result to a double before weighting it.
    const double result = static_cast<double>(SubBenchmark5(view, tools));
    ShowWeighted(view, Control::SubBenchmark5Edit, result, kWeights[4]);
    view.RepaintNow();
}

void BenchmarkButtonClick(MainView& view, AppState& state, const SortIndexSource& sortReportByIndex,
                          const BenchTools& tools) {
    for (Control series : {Control::Series1, Control::Series2, Control::Series3, Control::Series5})
        view.ClearSeries(series);
    RunBenchmark(view, state, tools);
    SortReport(view, sortReportByIndex());
}

void BenchmarkTwiceButtonClick(MainView& view, AppState& state, const BenchTools& tools) {
    RunBenchmark(view, state, tools);
    RunBenchmark(view, state, tools);
}

void BenchThreeTimesButtonClick(MainView& view, AppState& state, const BenchTools& tools) {
    RunBenchmark(view, state, tools);
    RunBenchmark(view, state, tools);
    tools.sleep(kBenchThreeTimesPauseMilliseconds);
    RunBenchmark(view, state, tools);
}

void BenchmarkCandidates(MainView& view, AppState& state, const std::vector<int>& indices,
                         int runsPerCandidate, const SortIndexSource& sortReportByIndex,
                         const BenchTools& tools, const RunStart& runStarts) {
    for (int i : indices) {
        view.SelectSelectorItem(i);
        ClearResults(view);
        SelectMoveFunction(i);
        view.RepaintNow();
        for (int repetition = 0; repetition < runsPerCandidate; ++repetition) {
            if (runStarts) runStarts(i, repetition);
            RunBenchmark(view, state, tools);
            SortReport(view, sortReportByIndex());
        }
    }
}

void BenchmarkAllButtonClick(MainView& view, AppState& state,
                             const SortIndexSource& sortReportByIndex, const BenchTools& tools,
                             const RunStart& runStarts) {
    view.SetButtonCaption(Control::BenchmarkAllButton, "Running");
    view.RepaintNow();
    std::vector<int> all(static_cast<size_t>(view.SelectorItemCount()));
    std::iota(all.begin(), all.end(), 0);
    BenchmarkCandidates(view, state, all, 1, sortReportByIndex, tools, runStarts);
    view.SetButtonCaption(Control::BenchmarkAllButton, "Benchmark All");
    AppendBenchmarkLog(view, state, tools);
}

void AppendBenchmarkLog(const MainView& view, AppState& state, const BenchTools& tools) {
    AppendLogBlock(state.BenchmarkFileName, "benchmark", state.Environment, view, state.LogLines,
                   tools.clock);
}

}  // namespace ostrel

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

// One sub-benchmark in a worker process.
long double InWorker(MainView& view, const BenchTools& tools,
                     long double (*subBenchmark)(MainView&, const BenchTools&)) {
    return MeasureInWorker(view, tools, [&](MainView& workerView, BenchTools& inWorker, WorkerLink&) {
        return subBenchmark(workerView, inWorker);
    });
}

}  // namespace

void SubBenchmark1SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    // The measurement is an argument, so it finishes before the edit is touched; if it throws, the
    // edit keeps its old text. Weights count from 0, so sub-benchmark 1 uses kWeights[0].
    ShowWeighted(view, Control::SubBenchmark1Edit, InWorker(view, tools, SubBenchmark1), kWeights[0]);
}

void SubBenchmark2SpeedButtonClick(MainView& view, const AppState& state, const BenchTools& tools) {
    // Calls MeasureInWorker directly because InWorker takes a plain function pointer, which cannot
    // carry the cache size.
    const long double result = MeasureInWorker(view, tools, [&](MainView& workerView, BenchTools& inWorker, WorkerLink&) {
        return SubBenchmark2(workerView, state.CacheSizeBytes, inWorker);
    });
    ShowWeighted(view, Control::SubBenchmark2Edit, result, kWeights[1]);
}

void SubBenchmark3SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    ShowWeighted(view, Control::SubBenchmark3Edit, InWorker(view, tools, SubBenchmark3), kWeights[2]);
}

void SubBenchmark4SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    view.SetBottomAxisMaximum(sub4::kSpeedButtonAxisMaximum);
    ShowWeighted(view, Control::SubBenchmark4Edit, InWorker(view, tools, SubBenchmark4), kWeights[3]);
}

void SubBenchmark5SpeedButtonClick(MainView& view, const AppState&, const BenchTools& tools) {
    // This one rounds its result to a double before weighting it.
    const double result = static_cast<double>(InWorker(view, tools, SubBenchmark5));
    ShowWeighted(view, Control::SubBenchmark5Edit, result, kWeights[4]);
    view.RepaintNow();
}

void BenchmarkButtonClick(MainView& view, AppState& state, const SortIndexSource& sortReportByIndex,
                          const BenchTools& tools) {
    for (Control series : {Control::Series1, Control::Series2, Control::Series3, Control::Series5})
        view.ClearSeries(series);
    RunBenchmark(view, state, tools);
    // The sort index is asked for after the run, so a choice changed meanwhile still counts.
    SortReport(view, sortReportByIndex());
}

void BenchmarkTwiceButtonClick(MainView& view, AppState& state, const BenchTools& tools) {
    RunBenchmark(view, state, tools);
    RunBenchmark(view, state, tools);
}

void BenchThreeTimesButtonClick(MainView& view, AppState& state, const BenchTools& tools) {
    RunBenchmark(view, state, tools);
    RunBenchmark(view, state, tools);
    // The pause goes through tools.sleep so that tests can replace it. It separates only the last
    // two runs.
    tools.sleep(kBenchThreeTimesPauseMilliseconds);
    RunBenchmark(view, state, tools);
}

void BenchmarkCandidates(MainView& view, AppState& state, const std::vector<int>& indices,
                         int runsPerCandidate, const SortIndexSource& sortReportByIndex,
                         const BenchTools& tools, const RunStart& runStarts) {
    for (int i : indices) {
        // Selecting an item does not run the change handler, so the next steps clear the old
        // results and select the routine explicitly.
        view.SelectSelectorItem(i);
        ClearResults(view);
        // The same number indexes the selector and the registry, so both must keep the same order.
        // An index outside the registry throws and ends the whole series.
        SelectMoveFunction(i);
        view.RepaintNow();
        for (int repetition = 0; repetition < runsPerCandidate; ++repetition) {
            // An empty std::function throws when called, hence the test. With indices {2, 5} and
            // two runs each, the calls are (2, 0), (2, 1), (5, 0), (5, 1).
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
    // Shows the new caption before the first long run starts.
    view.RepaintNow();
    std::vector<int> all(static_cast<size_t>(view.SelectorItemCount()));
    // Fills in 0, 1, 2 and so on: a selector of 19 items gives 0 to 18. An empty selector gives no
    // runs, yet a log block is still appended.
    std::iota(all.begin(), all.end(), 0);
    BenchmarkCandidates(view, state, all, 1, sortReportByIndex, tools, runStarts);
    view.SetButtonCaption(Control::BenchmarkAllButton, "Benchmark All");
    // Comes last, so the block holds the report lines as the final sort left them. The caption is
    // already back by then, so a failed log write does not leave the button at "Running".
    AppendBenchmarkLog(view, state, tools);
}

void AppendBenchmarkLog(const MainView& view, AppState& state, const BenchTools& tools) {
    // Afterwards state.LogLines holds the whole log file, earlier blocks included, not just the
    // new block.
    AppendLogBlock(state.BenchmarkFileName, "benchmark", state.Environment, view, state.LogLines,
                   tools.clock);
}

}  // namespace ostrel

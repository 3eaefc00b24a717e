// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_bench.h"

#include <algorithm>

#include "benchmark/benchmark_commands.h"
#include "cli/candidate_selection.h"
#include "cli/console_view.h"
#include "cli/data_files.h"
#include "cli/interruption.h"
#include "platform/escaped_text.h"
#include "report/aggregates_table.h"
#include "report/host_context.h"
#include "report/run_recorder.h"

namespace ostrel {

int BenchCommand(const HeadlessOptions& options, AppState& state, std::ostream& out,
                 std::ostream& err, ProgressLine& progress, int sortReportByIndex,
                 BenchTools tools) {
    const std::vector<int> indices = SelectCandidates(options.names);
    const int repetitions = std::max(options.repetitions, 1);
    ConsoleView view(&progress);
    report::RunRecorder recorder;
    // Dated when the run starts, as Google Benchmark dates its output.
    if (!options.jsonPath.empty() || !options.csvPath.empty() || !options.htmlPath.empty())
        recorder.Data().context = report::HostRunContext(state.Environment);
    tools.listeners = recorder.Listeners();
    // Each run's line is printed as the run ends (its line is then the last on the
    // report page), so that nothing done is lost when the command is interrupted; a
    // failed run's reason below it, as --validate prints it.
    std::string failure;
    tools.listeners.runFailed = [&, recorded = tools.listeners.runFailed](const std::string& reason) {
        recorded(reason);
        failure = reason;
    };
    tools.listeners.runEnded = [&, recorded = tools.listeners.runEnded](const MeasuredRun* run) {
        recorded(run);
        progress.Finish();
        out << view.ReportLine(view.ReportLineCount() - 1) << "\n";
        if (run == nullptr && !failure.empty()) out << "  " << failure << "\n";
        failure.clear();
        out.flush();
    };
    size_t candidateNumber = 0;
    int lastIndex = -1;

    const InterruptionScope interruptible;
    try {
        BenchmarkCandidates(
            view, state, indices, repetitions, [&] { return sortReportByIndex; }, tools,
            [&](int index, int repetition) {
                if (index != lastIndex) ++candidateNumber;
                lastIndex = index;
                view.SetProgressCandidate(CandidateName(index), candidateNumber, indices.size(),
                                          repetition, repetitions);
            });
    } catch (const RunCancelled&) {
        // The lines so far stay printed; an unfinished run writes no log block.
        progress.EndLine();
        return InterruptedExitCode();
    }
    progress.Finish();

    if (repetitions > 1) {
        out << "\n";
        for (const std::string& line :
             report::AggregatesTableLines(report::BenchmarkAggregateColumns(),
                                          report::BenchmarkAggregateRows(recorder.Data().benchmarks)))
            out << line << "\n";
        out.flush();
    }

    bool written = true;
    try {
        AppendBenchmarkLog(view, state, tools);
    } catch (const std::exception& error) {
        err << "ostrel: " << EscapedText(error.what()) << "\n";
        written = false;
    }
    written = WriteDataFiles(recorder.Data(), options, out, err) && written;
    // A signal while the files were written: they are whole, and the exit code says so.
    if (InterruptingSignal() != 0) return InterruptedExitCode();
    const bool anyFailed =
        std::any_of(recorder.Data().benchmarks.begin(), recorder.Data().benchmarks.end(),
                    [](const report::BenchmarkRun& run) { return run.failed; });
    return !anyFailed && written ? 0 : 1;
}

}  // namespace ostrel

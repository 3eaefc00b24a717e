#include "cli/headless_bench.h"

#include <algorithm>

#include "benchmark/benchmark_commands.h"
#include "cli/candidate_selection.h"
#include "cli/console_view.h"
#include "cli/data_files.h"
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
    if (!options.jsonPath.empty() || !options.csvPath.empty())
        recorder.Data().context = report::HostRunContext(state.Environment);
    tools.listeners = recorder.Listeners();
    size_t candidateNumber = 0;
    int lastIndex = -1;

    BenchmarkCandidates(
        view, state, indices, repetitions, [&] { return sortReportByIndex; }, tools,
        [&](int index, int repetition) {
            if (index != lastIndex) ++candidateNumber;
            lastIndex = index;
            std::string prefix = CandidateName(index) + " (" + std::to_string(candidateNumber) +
                                 "/" + std::to_string(indices.size());
            if (repetitions > 1)
                prefix +=
                    ", run " + std::to_string(repetition + 1) + "/" + std::to_string(repetitions);
            view.SetProgressPrefix(prefix + ")");
        });
    progress.Finish();

    for (const std::string& line : view.ReportLines()) out << line << "\n";
    if (repetitions > 1) {
        out << "\n";
        for (const std::string& line :
             report::AggregatesTableLines(report::BenchmarkAggregateColumns(),
                                          report::BenchmarkAggregateRows(recorder.Data().benchmarks)))
            out << line << "\n";
    }
    out.flush();

    bool written = true;
    try {
        AppendBenchmarkLog(view, state, tools);
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        written = false;
    }
    written = WriteDataFiles(recorder.Data(), options, err) && written;
    const bool anyFailed =
        std::any_of(recorder.Data().benchmarks.begin(), recorder.Data().benchmarks.end(),
                    [](const report::BenchmarkRun& run) { return run.failed; });
    return !anyFailed && written ? 0 : 1;
}

}  // namespace ostrel

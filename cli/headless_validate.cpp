// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_validate.h"

#include <chrono>

#include "app/registry.h"
#include "cli/candidate_selection.h"
#include "cli/console_view.h"
#include "cli/data_files.h"
#include "cli/interruption.h"
#include "platform/escaped_text.h"
#include "platform/processors.h"
#include "report/host_context.h"
#include "report/run_recorder.h"
#include "validation/validation_pool.h"

namespace ostrel {

namespace {

// Validates the chosen candidates on a pool of threads and reports them in the order they were
// chosen. ValidateInParallel watches the pool from the calling thread and passes each outcome to a
// callback. The callback in ValidateCommand prints the line and keeps it in the view and the
// recorder, without locks because it runs on that same thread. The log block and the data files
// follow only after the last outcome; a cancelled run returns before both.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

// Here done counts the outcomes already told, not those finished: while position 0 of three still
// runs, the text says 0/3 even if 1 and 2 are through.
std::string ProgressText(const ValidationPool& pool, const std::vector<int>& indices, size_t done) {
    const int workers = pool.Workers();
    std::string text = "Validating on " + std::to_string(workers) +
                       (workers == 1 ? " thread: " : " threads: ") + std::to_string(done) + "/" +
                       std::to_string(indices.size()) + " done";
    // The first running name follows ", running ", later ones a single blank; with nothing running
    // the text ends at "done".
    const char* separator = ", running ";
    for (size_t i = 0; i < indices.size(); ++i) {
        if (pool.State(i).piecesRunning == 0) continue;
        text += separator + CandidateName(indices[i]);
        separator = " ";
    }
    return text;
}

}  // namespace

void ValidateInParallel(const std::vector<int>& indices, int jobs, const ValidationLimits& limits,
                        const OutcomeInOrder& inOrder, ProgressLine* progress) {
    if (indices.empty()) return;
    std::vector<MoveFunction> moves;
    // Keeps moves parallel to indices, so that pool.State(i) and indices[i] speak of the same
    // candidate.
    for (const int index : indices) moves.push_back(Candidates()[static_cast<size_t>(index)].routine);
    ValidationPool pool(moves, limits, jobs, [] { return InterruptingSignal() != 0; });
    for (size_t told = 0; told < indices.size();) {
        // The count is taken before the states are read, so a change that lands in between already
        // differs from the count given to WaitForChange and is not slept through.
        const uint64_t seen = pool.Changes();
        // Tells the finished candidates from position told onwards and stops at the first
        // unfinished one. With 1 and 2 done and 0 running nothing is told; once 0 is done, all
        // three are told in one pass.
        for (ValidationPool::CandidateState state = pool.State(told); state.done;) {
            ValidationOutcome outcome;
            outcome.passed = !state.failure;
            if (state.failure) outcome.message = state.failure->message;
            outcome.seconds = state.seconds;
            inOrder(told, outcome);
            // Leaves before State is asked for a position past the end.
            if (++told == indices.size()) return;
            state = pool.State(told);
        }
        // A signal: the candidates decided so far are told; the pool stops as it goes.
        EndRunIfInterrupted();
        if (progress != nullptr) progress->Show(ProgressText(pool, indices, told));
        pool.WaitForChange(seen, kProgressInterval);
    }
}

int ValidateCommand(const HeadlessOptions& options, AppState& state, std::ostream& out,
                    std::ostream& err, ProgressLine& progress,
                    const ValidationLimits& limits) {
    const std::vector<int> indices = SelectCandidates(options.names);
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(AllowedProcessors().size());

    ConsoleView view;
    report::RunRecorder recorder;
    bool allPassed = true;
    // Dated when the run starts, as Google Benchmark dates its output.
    if (!options.jsonPath.empty() || !options.csvPath.empty() || !options.htmlPath.empty())
        recorder.Data().context = report::HostRunContext(state.Environment);
    // Stands outside the try block because closing the outermost scope resets the noted signal,
    // which both the catch block and the check after the data files still need. SIGINT, number 2
    // on Linux, gives 130.
    const InterruptionScope interruptible;
    try {
        ValidateInParallel(
            indices, jobs, limits,
            [&](size_t position, const ValidationOutcome& outcome) {
                const std::string name = CandidateName(indices[position]);
                const std::string line = ValidationReportLine(name, outcome.passed);
                view.AddReportLine(line);
                recorder.AddValidation(name, outcome);
                allPassed = allPassed && outcome.passed;
                progress.Finish();
                out << line << "\n";
                if (!outcome.passed) out << "  " << outcome.message << "\n";
                out.flush();
            },
            &progress);
    } catch (const RunCancelled&) {
        // The lines so far stay printed; an unfinished run writes no log block.
        progress.EndLine();
        return InterruptedExitCode();
    }
    progress.Finish();

    bool written = true;
    try {
        AppendValidationLog(view, state);
    } catch (const std::exception& error) {
        err << "ostrel: " << EscapedText(error.what()) << "\n";
        written = false;
    }
    // The call comes first, so the data files are written even when the log block failed.
    written = WriteDataFiles(recorder.Data(), options, out, err) && written;
    // A signal while the files were written: they are whole, and the exit code says so.
    if (InterruptingSignal() != 0) return InterruptedExitCode();
    return allPassed && written ? 0 : 1;
}

}  // namespace ostrel

#include "cli/headless_validate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/registry.h"
#include "cli/candidate_selection.h"
#include "cli/console_view.h"
#include "cli/data_files.h"
#include "cli/interruption.h"
#include "platform/escaped_text.h"
#include "platform/processors.h"
#include "platform/x87.h"
#include "report/host_context.h"
#include "report/run_recorder.h"
#include "validation/validation_run.h"

namespace ostrel {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(250);

class ParallelValidation {
  public:
    ParallelValidation(const std::vector<int>& indices, const CandidateValidation& validate,
                       int workers)
        : indices_(indices),
          validate_(validate),
          outcomes_(indices.size()),
          running_(indices.size()) {
        working_ = workers;
    }

    void Work() {
        InitProcessFpu();
        for (size_t position = next_++; position < indices_.size() && !cancelled_;
             position = next_++) {
            SetRunning(position, true);
            SelectMoveFunction(indices_[position]);
            ConsoleView view;
            view.SelectSelectorItem(indices_[position]);
            std::optional<ValidationOutcome> outcome;
            try {
                outcome = ValidateCandidate(view, validate_);
            } catch (const RunCancelled&) {
                cancelled_ = true;  // the candidate gets no verdict
            }
            const std::lock_guard lock(mutex_);
            running_[position] = false;
            outcomes_[position] = std::move(outcome);
            changed_.notify_one();
            if (cancelled_) break;
        }
        const std::lock_guard lock(mutex_);
        --working_;
        changed_.notify_one();
    }

    // On the calling thread until every outcome has been told, or, when the run was
    // cancelled, those before the first candidate without one; then RunCancelled.
    void TellInOrder(const OutcomeInOrder& inOrder, ProgressLine* progress, int jobs) {
        size_t told = 0;
        std::unique_lock lock(mutex_);
        while (told < indices_.size()) {
            if (cancelled_ && working_ == 0) {
                while (told < indices_.size() && outcomes_[told]) {
                    const ValidationOutcome outcome = *outcomes_[told++];
                    lock.unlock();
                    inOrder(told - 1, outcome);
                    lock.lock();
                }
                throw RunCancelled{};
            }
            changed_.wait_for(lock, kProgressInterval);
            while (told < indices_.size() && outcomes_[told]) {
                const ValidationOutcome outcome = *outcomes_[told];
                lock.unlock();
                inOrder(told, outcome);
                lock.lock();
                ++told;
            }
            if (progress != nullptr && told < indices_.size()) progress->Show(ProgressText(jobs));
        }
    }

  private:
    void SetRunning(size_t position, bool running) {
        const std::lock_guard lock(mutex_);
        running_[position] = running;
    }

    // Under the lock.
    std::string ProgressText(int jobs) const {
        const auto done = std::count_if(outcomes_.begin(), outcomes_.end(),
                                        [](const auto& o) { return o.has_value(); });
        std::string text = "Validating on " + std::to_string(jobs) +
                           (jobs == 1 ? " thread: " : " threads: ") + std::to_string(done) + "/" +
                           std::to_string(indices_.size()) + " done";
        const char* separator = ", running ";
        for (size_t i = 0; i < running_.size(); ++i) {
            if (!running_[i]) continue;
            text += separator + CandidateName(indices_[i]);
            separator = " ";
        }
        return text;
    }

    const std::vector<int>& indices_;
    const CandidateValidation& validate_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> cancelled_{false};
    int working_ = 0;  // workers not yet ended; set before they start
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<ValidationOutcome>> outcomes_;
    std::vector<bool> running_;
};

}  // namespace

void ValidateInParallel(const std::vector<int>& indices, int jobs,
                        const CandidateValidation& validate, const OutcomeInOrder& inOrder,
                        ProgressLine* progress) {
    if (indices.empty()) return;
    const int threads = std::clamp(jobs, 1, static_cast<int>(indices.size()));
    ParallelValidation run(indices, validate, threads);
    std::vector<std::jthread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back([&run] { run.Work(); });
    run.TellInOrder(inOrder, progress, threads);
}

int ValidateCommand(const HeadlessOptions& options, AppState& state, std::ostream& out,
                    std::ostream& err, ProgressLine& progress,
                    const CandidateValidation& validate) {
    const std::vector<int> indices = SelectCandidates(options.names);
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(AllowedProcessors().size());
    const CandidateValidation battery =
        validate ? validate
                 : CandidateValidation([](MainView& view) { ValidateButtonClick(view); });

    ConsoleView view;
    report::RunRecorder recorder;
    bool allPassed = true;
    // Dated when the run starts, as Google Benchmark dates its output.
    if (!options.jsonPath.empty() || !options.csvPath.empty())
        recorder.Data().context = report::HostRunContext(state.Environment);
    const InterruptionScope interruptible;
    try {
        ValidateInParallel(
            indices, jobs, battery,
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
    written = WriteDataFiles(recorder.Data(), options, out, err) && written;
    // A signal while the files were written: they are whole, and the exit code says so.
    if (InterruptingSignal() != 0) return InterruptedExitCode();
    return allPassed && written ? 0 : 1;
}

}  // namespace ostrel

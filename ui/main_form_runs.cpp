// SPDX-License-Identifier: Apache-2.0
// The main window's validation and benchmark commands, with the run settings
// it was made with, and the report's sorting by the options window's column.
#include <QTabBar>
#include <exception>

#include "benchmark/benchmark_commands.h"
#include "benchmark/report_sort.h"
#include "cli/progress_line.h"
#include "ui/main_form.h"
#include "ui/options_form.h"
#include "ui/validation_input_lock.h"
#include "validation/pooled_validation.h"
#include "validation/validate_all.h"
#include "validation/validation_workers.h"

namespace ostrel {

namespace {

// Leaves a terminal's progress line clean however the run ends.
class FinishedProgress {
  public:
    explicit FinishedProgress(ProgressLine* progress) : progress_(progress) {}
    FinishedProgress(const FinishedProgress&) = delete;
    FinishedProgress& operator=(const FinishedProgress&) = delete;
    ~FinishedProgress() {
        if (progress_ != nullptr) progress_->Finish();
    }

  private:
    ProgressLine* progress_;
};

}  // namespace

void TMainForm::ShowCandidateProgress(int index) {
    if (console_) console_->SetProgressCandidate(SelectorItemText(index), index + 1, SelectorItemCount());
}

// A validation lets the message loop run at its repaints, for the window
// system only: the tabs and closing still work, nothing else does.
ValidationInputLock TMainForm::LockInputForValidation() {
    return ValidationInputLock({PageControl->tabBar(), CloseBitBtn});
}

// Every command but copying is ignored during a run, and during a validation
// copying too; the tabs and closing work.
BusyLook TMainForm::LookBusy(bool validating) {
    std::vector<QWidget*> ignored{ValidateButton,         ValidateAllButton,
                                  BenchmarkButton,        BenchmarkTwiceButton,
                                  BenchThreeTimesButton,  BenchmarkAllButton,
                                  FunctionSelectComboBox, SaveTestResultsSpeedButton,
                                  PrintSpeedButton,       ShowOptionsSpeedButton};
    for (const auto& [edit, button] : subBenchmarkButtons_) ignored.push_back(button);
    ignored.push_back(&WorkloadsTabSheet->RunButton());
    if (validating) ignored.push_back(CopyChartToClipboardSpeedButton);
    news_ = true;
    return BusyLook(*this, ignored, {PageControl->tabBar(), CloseBitBtn});
}

void TMainForm::ValidateButtonClick() {
    const ValidationInputLock lock = LockInputForValidation();
    // The failure still reaches the error box; the outcome is kept as data too.
    std::exception_ptr failure;
    const ValidationOutcome outcome = ValidateCandidate(*this, [&](MainView& view) {
        try {
            ValidateOnWorkers(view, settings_.validation, ValidationWorkers());
        } catch (...) {
            failure = std::current_exception();
            throw;
        }
    });
    recorder_.AddValidation(SelectorText(), outcome);
    if (failure) std::rethrow_exception(failure);
}

void TMainForm::ValidateAllButtonClick() {
    const ValidationInputLock lock = LockInputForValidation();
    const FinishedProgress finished(settings_.progress);
    ValidateAllOnWorkers(
        *this, state_, settings_.validation, ValidationWorkers(),
        [this](const std::string& name, const ValidationOutcome& outcome) { recorder_.AddValidation(name, outcome); },
        [this](int index) { ShowCandidateProgress(index); });
}

int TMainForm::ValidationWorkers() const {
    if (settings_.validationWorkers > 0) return settings_.validationWorkers;
    return ValidationWorkerCount(options_ != nullptr ? options_->ValidationWorkers() : 0);
}

void TMainForm::BenchmarkButtonClick() {
    ostrel::BenchmarkButtonClick(
        *this, state_, [this] { return SortReportByItemIndex(); }, settings_.bench);
}

void TMainForm::BenchmarkTwiceButtonClick() {
    ostrel::BenchmarkTwiceButtonClick(*this, state_, settings_.bench);
}

void TMainForm::BenchThreeTimesButtonClick() {
    ostrel::BenchThreeTimesButtonClick(*this, state_, settings_.bench);
}

void TMainForm::BenchmarkAllButtonClick() {
    const FinishedProgress finished(settings_.progress);
    ostrel::BenchmarkAllButtonClick(
        *this, state_, [this] { return SortReportByItemIndex(); }, settings_.bench,
        [this](int index, int) { ShowCandidateProgress(index); });
}

void TMainForm::SubBenchmark1SpeedButtonClick() {
    ostrel::SubBenchmark1SpeedButtonClick(*this, state_, settings_.bench);
}
void TMainForm::SubBenchmark2SpeedButtonClick() {
    ostrel::SubBenchmark2SpeedButtonClick(*this, state_, settings_.bench);
}
void TMainForm::SubBenchmark3SpeedButtonClick() {
    ostrel::SubBenchmark3SpeedButtonClick(*this, state_, settings_.bench);
}
void TMainForm::SubBenchmark4SpeedButtonClick() {
    ostrel::SubBenchmark4SpeedButtonClick(*this, state_, settings_.bench);
}
void TMainForm::SubBenchmark5SpeedButtonClick() {
    ostrel::SubBenchmark5SpeedButtonClick(*this, state_, settings_.bench);
}

int TMainForm::SortReportByItemIndex() const {
    return options_ != nullptr ? options_->SortReportByItemIndex() : -1;
}

void TMainForm::SortReport() {
    commands_.RunShort([this] { ostrel::SortReport(*this, SortReportByItemIndex()); });
}

}  // namespace ostrel

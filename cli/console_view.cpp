// SPDX-License-Identifier: Apache-2.0
#include "cli/console_view.h"

#include <utility>

#include "app/registry.h"
#include "cli/candidate_selection.h"

namespace ostrel {

// Keeps edit texts and report lines in memory in place of on-screen controls, and passes status
// and progress on to a ProgressLine. SetProgressCandidate sets the prefix that later status and
// position changes are shown with; until it is called, the status appears alone. A null progress
// line turns the display off while the state is still kept.
ConsoleView::ConsoleView(ProgressLine* progress) : progress_(progress) {}

void ConsoleView::SetProgressCandidate(const std::string& name, size_t number, size_t count,
                                       int run, int runs) {
    // number counts from 1 but run from 0: the second of five candidates in the first of three
    // runs gives "NAME (2/5, run 1/3)".
    prefix_ = name + " (" + std::to_string(number) + "/" + std::to_string(count);
    if (runs > 1) prefix_ += ", run " + std::to_string(run + 1) + "/" + std::to_string(runs);
    prefix_ += ")";
    nameLength_ = name.size();
    // Clears what the previous candidate left; nothing is drawn until a new status or position
    // arrives.
    status_.clear();
    progressPosition_ = 0;
}

void ConsoleView::SetEditText(Control edit, const std::string& text) {
    edits_[edit] = text;
}

std::string ConsoleView::EditText(Control edit) const {
    const auto found = edits_.find(edit);
    return found == edits_.end() ? std::string() : found->second;
}

void ConsoleView::SetStatusText(const std::string& text) {
    status_ = text;
    ShowProgress(false);
}

void ConsoleView::SetProgressMax(int value) {
    progressMax_ = value;
}

void ConsoleView::SetProgressPosition(int value) {
    // An unchanged position draws nothing, which includes a 0 straight after SetProgressCandidate.
    if (value == progressPosition_) return;
    progressPosition_ = value;
    ShowProgress(true);
}

std::string ConsoleView::ReportLine(int index) const {
    return report_.at(static_cast<size_t>(index));
}

void ConsoleView::ExchangeReportLines(int first, int second) {
    std::swap(report_.at(static_cast<size_t>(first)), report_.at(static_cast<size_t>(second)));
}

int ConsoleView::SelectorItemCount() const {
    return CandidateCount();
}

std::string ConsoleView::SelectorItemText(int index) const {
    return CandidateName(index);
}

void ConsoleView::ShowProgress(bool transient) {
    if (progress_ == nullptr) return;
    std::string text = prefix_.empty() ? status_ : prefix_ + ": " + status_;
    std::string count;
    // Only a position change shows the count, and only with a maximum above 0. At 3 of 10 it is "
    // 3/10", whose length of 5 is passed on separately.
    if (transient && progressMax_ > 0)
        count = " " + std::to_string(progressPosition_) + "/" + std::to_string(progressMax_);
    progress_->Show(text + count, transient, prefix_.empty() ? 0 : nameLength_, count.size());
}

}  // namespace ostrel

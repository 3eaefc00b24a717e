// SPDX-License-Identifier: Apache-2.0
#pragma once
// The main window's seam on a console: the edits, the selector (the registry's
// names) and the report page are kept, as the runs read them back; the status bar
// and the progress bar go to a progress line, everything else is dropped.
#include <map>
#include <string>
#include <vector>

#include "app/main_view.h"
#include "cli/interruption.h"
#include "cli/progress_line.h"

namespace ostrel {

class ConsoleView : public MainView {
  public:
    // Without a progress line nothing is shown (a worker thread's view).
    explicit ConsoleView(ProgressLine* progress = nullptr);

    // Put before the status text: the candidate and its place in the run,
    // "Move_KYR_SSE2_10 (3/19)", or "(3/19, run 2/5)" when it runs more than once.
    void SetProgressCandidate(const std::string& name, size_t number, size_t count, int run = 0,
                              int runs = 1);

    void SetEditText(Control edit, const std::string& text) override;
    std::string EditText(Control edit) const override;
    void SetErrorEditColour(Rgb) override {}

    void SetStatusText(const std::string& text) override;
    void SetProgressMin(int) override {}
    void SetProgressMax(int value) override;
    void SetProgressPosition(int value) override;

    void ClearReport() override { report_.clear(); }
    void AddReportLine(const std::string& line) override { report_.push_back(line); }
    int ReportLineCount() const override { return static_cast<int>(report_.size()); }
    std::string ReportLine(int index) const override;
    void ExchangeReportLines(int first, int second) override;
    const std::vector<std::string>& ReportLines() const { return report_; }

    int SelectorItemCount() const override;
    std::string SelectorItemText(int index) const override;
    void SelectSelectorItem(int index) override { selected_ = index; }
    int SelectorIndex() const override { return selected_; }
    std::string SelectorText() const override { return SelectorItemText(selected_); }

    void ShowPage(Control) override {}
    void SetButtonCaption(Control, const std::string&) override {}
    void ClearSeries(Control) override {}
    void AddSeriesPoint(Control, double, double, Rgb) override {}
    void SetBottomAxisMaximum(double) override {}
    void SetChartTitle(const std::string&) override {}
    // The safe points where a run ends after SIGINT or SIGTERM (RunCancelled).
    void RepaintNow() override { EndRunIfInterrupted(); }
    void ProcessMessages() override { EndRunIfInterrupted(); }

  private:
    void ShowProgress(bool transient);

    ProgressLine* progress_;
    std::string prefix_;
    size_t nameLength_ = 0;
    std::string status_;
    int progressMax_ = 0;
    int progressPosition_ = 0;
    std::map<Control, std::string> edits_;
    std::vector<std::string> report_;
    int selected_ = 0;
};

}  // namespace ostrel

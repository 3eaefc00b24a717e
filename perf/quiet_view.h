// SPDX-License-Identifier: Apache-2.0
#pragma once
// A view for the performance programs that costs next to nothing, so a run measures itself.
#include <string>
#include <utility>
#include <vector>

#include "app/main_view.h"
#include "app/registry.h"

namespace ostrel {

// Keeps the selector and the report lines, ignores everything else.
class QuietView : public MainView {
  public:
    void SetEditText(Control, const std::string&) override {}
    // Text given to SetEditText is not kept, so reading any edit field back gives an empty string.
    std::string EditText(Control) const override { return {}; }
    void SetErrorEditColour(Rgb) override {}
    void SetStatusText(const std::string&) override {}
    void SetProgressMin(int) override {}
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    void ClearReport() override { report.clear(); }
    void AddReportLine(const std::string& line) override { report.push_back(line); }
    int ReportLineCount() const override { return static_cast<int>(report.size()); }
    std::string ReportLine(int index) const override {
        // A negative index turns into a huge size_t, so at() throws std::out_of_range for it just
        // as for one past the end. The other indexed accessors rely on the same check.
        return report.at(static_cast<size_t>(index));
    }
    void ExchangeReportLines(int first, int second) override {
        std::swap(report.at(static_cast<size_t>(first)), report.at(static_cast<size_t>(second)));
    }
    // The selector's items are not stored: count and texts come straight from the registry, so a
    // selector index is also an index into Candidates().
    int SelectorItemCount() const override { return CandidateCount(); }
    std::string SelectorItemText(int index) const override {
        return std::string(Candidates().at(static_cast<size_t>(index)).name);
    }
    // Stored without a check; an index outside the registry shows up only when SelectorText looks
    // up its name and at() throws.
    void SelectSelectorItem(int index) override { selected = index; }
    int SelectorIndex() const override { return selected; }
    std::string SelectorText() const override { return SelectorItemText(selected); }
    void ShowPage(Control) override {}
    void SetButtonCaption(Control, const std::string&) override {}
    void ClearSeries(Control) override {}
    void AddSeriesPoint(Control, double, double, Rgb) override {}
    void SetBottomAxisMaximum(double) override {}
    void SetChartTitle(const std::string&) override {}
    void RepaintNow() override {}
    void ProcessMessages() override {}

    // Grows with every AddReportLine until ClearReport, so a view used for several runs keeps the
    // earlier lines unless the run clears them.
    std::vector<std::string> report;
    int selected = 0;
};

}  // namespace ostrel

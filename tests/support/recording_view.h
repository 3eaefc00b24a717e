// SPDX-License-Identifier: Apache-2.0
#pragma once
// A MainView that keeps everything written to it, for tests of the runs.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/main_view.h"
#include "app/registry.h"

namespace ostrel::test {

// Keeps the state a run sets in public fields, which tests read directly or through the overridden
// getters. Setters store their value first and then hand a short text to Record, which keeps it in
// events, in call order, while recordEvents is on. Clearing or exchanging report lines and setting
// the chart title change state without an event. RepaintNow and ProcessMessages count their calls
// and then run an optional hook, through which a test can act in the middle of a run.
class RecordingView : public MainView {
public:
    struct Point {
        double x;
        double y;
        Rgb colour;
    };

    RecordingView() {
        for (const Candidate& candidate : Candidates()) selectorItems.emplace_back(candidate.name);
        // Needs at least one candidate, since front() on an empty vector is undefined. The first
        // item starts out selected, replacing the -1 that selectorIndex is declared with.
        selectorText = selectorItems.front();
        selectorIndex = 0;
    }

    void SetEditText(Control edit, const std::string& text) override {
        texts[edit] = text;
        Record("text", edit, text);
    }
    std::string EditText(Control edit) const override {
        // find instead of operator[], which would insert and cannot be used in a const method. An
        // edit that was never written reads as empty.
        const auto found = texts.find(edit);
        return found == texts.end() ? std::string() : found->second;
    }
    void SetErrorEditColour(Rgb colour) override {
        errorColour = colour;
        Record("colour", Control::ErrorEdit,
               std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                   std::to_string(colour.blue));
    }
    void SetStatusText(const std::string& text) override {
        status = text;
        Record("status", text);
    }
    void SetProgressMin(int value) override {
        progressMin = value;
        Record("progress min", std::to_string(value));
    }
    void SetProgressMax(int value) override {
        progressMax = value;
        Record("progress max", std::to_string(value));
    }
    void SetProgressPosition(int value) override {
        progressPosition = value;
        Record("progress", std::to_string(value));
    }
    void ClearReport() override { report.clear(); }
    void AddReportLine(const std::string& line) override {
        report.push_back(line);
        Record("report", line);
    }
    int ReportLineCount() const override { return static_cast<int>(report.size()); }
    // at() throws for an index past the end, and for a negative one too, because the cast turns it
    // into a huge value.
    std::string ReportLine(int index) const override { return report.at(static_cast<size_t>(index)); }
    void ExchangeReportLines(int first, int second) override {
        std::swap(report.at(static_cast<size_t>(first)), report.at(static_cast<size_t>(second)));
    }
    int SelectorItemCount() const override { return static_cast<int>(selectorItems.size()); }
    std::string SelectorItemText(int index) const override {
        return selectorItems.at(static_cast<size_t>(index));
    }
    void SelectSelectorItem(int index) override {
        selectorIndex = index;
        selectorText = selectorItems.at(static_cast<size_t>(index));
        Record("select", selectorText);
    }
    int SelectorIndex() const override { return selectorIndex; }
    std::string SelectorText() const override { return selectorText; }
    void ShowPage(Control shown) override {
        page = shown;
        Record("page", shown, "");
    }
    void SetButtonCaption(Control button, const std::string& caption) override {
        captions[button] = caption;
        Record("caption", button, caption);
    }
    void ClearSeries(Control which) override {
        series[which].clear();
        Record("clear series", which, "");
    }
    void AddSeriesPoint(Control which, double x, double y, Rgb colour) override {
        // The colour is kept only in the stored point. The event has x and y with the six decimals
        // of std::to_string, so 1.5 appears as 1.500000.
        series[which].push_back({x, y, colour});
        Record("point", which, std::to_string(x) + "," + std::to_string(y));
    }
    void SetBottomAxisMaximum(double maximum) override {
        bottomAxisMaximum = maximum;
        Record("axis maximum", std::to_string(maximum));
    }
    void SetChartTitle(const std::string& title) override { chartTitle = title; }
    void RepaintNow() override {
        ++repaints;
        Record("repaint", "");
        // Runs after the count and the event, so the hook already sees this repaint in both.
        // Calling an empty std::function would throw, hence the test.
        if (onRepaint) onRepaint();
    }
    void ProcessMessages() override {
        ++messageRounds;
        Record("messages", "");
        if (onProcessMessages) onProcessMessages();
    }

    // Events are kept only when asked for: a validation run repaints a million times.
    bool recordEvents = false;
    std::vector<std::string> events;

    std::map<Control, std::string> texts;
    std::map<Control, std::string> captions;
    Rgb errorColour{};
    std::string status;
    int progressMin = 0;
    int progressMax = 100;
    int progressPosition = 0;
    std::vector<std::string> report;
    std::vector<std::string> selectorItems;
    int selectorIndex = -1;
    std::string selectorText;
    Control page = Control::GraphTabSheet;
    std::map<Control, std::vector<Point>> series;
    double bottomAxisMaximum = 4'000'000;
    std::string chartTitle;
    int repaints = 0;
    int messageRounds = 0;
    // Both hooks are empty by default. They run synchronously inside the view call, so whatever
    // they change is in place when the run continues.
    std::function<void()> onProcessMessages;
    std::function<void()> onRepaint;

private:
    void Record(const std::string& kind, const std::string& value) {
        // An empty value leaves out the colon: a repaint is stored as "repaint", a status text
        // Done as "status: Done".
        if (recordEvents) events.push_back(value.empty() ? kind : kind + ": " + value);
    }
    // The control appears as its enum number, so text abc set on the control numbered 3 is stored
    // as "text 3: abc".
    void Record(const std::string& kind, Control control, const std::string& value) {
        if (recordEvents)
            events.push_back(kind + " " + std::to_string(static_cast<int>(control)) +
                             (value.empty() ? "" : ": " + value));
    }
};

}  // namespace ostrel::test

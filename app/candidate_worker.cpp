// SPDX-License-Identifier: Apache-2.0
#include "app/candidate_worker.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ostrel {

namespace {

// The view's calls, and how the work ended.
enum Tag : uint8_t {
    // Each view call travels as one tag byte and a payload: WorkerView writes it and Replay reads
    // it, so a new call needs a tag, a sender and a case. The tags count up from 1 to 18 and must
    // stay outside kFirstResultTag to kLastResultTag, because Run tests for that range before it
    // replays anything.
    kSetEditText = 1,
    kSetErrorEditColour,
    kSetStatusText,
    kSetProgressMin,
    kSetProgressMax,
    kSetProgressPosition,
    kClearReport,
    kAddReportLine,
    kExchangeReportLines,
    kSelectSelectorItem,
    kShowPage,
    kSetButtonCaption,
    kClearSeries,
    kAddSeriesPoint,
    kSetBottomAxisMaximum,
    kSetChartTitle,
    kRepaintNow,
    kProcessMessages,
    // The two endings start at 250, clear of the view calls, so that adding a call does not
    // renumber them. Run looks for them before any other tag.
    kReturned = 250,
    kRaised,
};

// What the work may read back from its view.
struct ViewState {
    std::map<Control, std::string> edits;
    std::vector<std::string> report;
    std::vector<std::string> items;
    int selected = -1;
    std::string selectorText;
};

// Copies what the work can read back, so that the worker answers its own reads from the copy and
// needs no reply from the caller.
ViewState StateOf(const MainView& view) {
    ViewState state;
    // Relies on the edit controls being consecutive values of Control from RunTimeEdit to
    // AllBenchmarkEdit. An edit outside that range would read as empty in the worker until the
    // work sets it.
    for (int edit = static_cast<int>(Control::RunTimeEdit); edit <= static_cast<int>(Control::AllBenchmarkEdit);
         ++edit)
        state.edits[static_cast<Control>(edit)] = view.EditText(static_cast<Control>(edit));
    for (int i = 0; i < view.ReportLineCount(); ++i) state.report.push_back(view.ReportLine(i));
    for (int i = 0; i < view.SelectorItemCount(); ++i) state.items.push_back(view.SelectorItemText(i));
    state.selected = view.SelectorIndex();
    state.selectorText = view.SelectorText();
    return state;
}

// The worker's view: it keeps what it is told, as the caller's view does, and sends
// every call on to it.
class WorkerView : public MainView {
  public:
    WorkerView(ViewState state, WorkerLink& link) : state_(std::move(state)), link_(link) {}

    // The text is kept as well as sent, so a later EditText in the worker sees it. The control
    // goes into the payload before the text, the order in which Replay takes them out.
    void SetEditText(Control edit, const std::string& text) override {
        state_.edits[edit] = text;
        Send(kSetEditText, PayloadWriter().Put(edit).Text(text));
    }
    std::string EditText(Control edit) const override {
        const auto found = state_.edits.find(edit);
        return found == state_.edits.end() ? std::string() : found->second;
    }
    // Nothing is kept for calls like this one, since the view state has no field for what they
    // set.
    void SetErrorEditColour(Rgb colour) override { Send(kSetErrorEditColour, PayloadWriter().Put(colour)); }
    void SetStatusText(const std::string& text) override { Send(kSetStatusText, PayloadWriter().Text(text)); }
    void SetProgressMin(int value) override { Send(kSetProgressMin, PayloadWriter().Put(value)); }
    void SetProgressMax(int value) override { Send(kSetProgressMax, PayloadWriter().Put(value)); }
    void SetProgressPosition(int value) override { Send(kSetProgressPosition, PayloadWriter().Put(value)); }
    void ClearReport() override {
        state_.report.clear();
        Send(kClearReport, PayloadWriter());
    }
    void AddReportLine(const std::string& line) override {
        state_.report.push_back(line);
        Send(kAddReportLine, PayloadWriter().Text(line));
    }
    int ReportLineCount() const override { return static_cast<int>(state_.report.size()); }
    std::string ReportLine(int index) const override { return state_.report.at(static_cast<size_t>(index)); }
    void ExchangeReportLines(int first, int second) override {
        // A bad index throws from at() before the call is sent, so the caller's report is not
        // touched.
        std::swap(state_.report.at(static_cast<size_t>(first)), state_.report.at(static_cast<size_t>(second)));
        Send(kExchangeReportLines, PayloadWriter().Put(first).Put(second));
    }
    int SelectorItemCount() const override { return static_cast<int>(state_.items.size()); }
    std::string SelectorItemText(int index) const override { return state_.items.at(static_cast<size_t>(index)); }
    void SelectSelectorItem(int index) override {
        state_.selected = index;
        // The text is looked up in the copied items, so SelectorText agrees with the new index
        // without asking the caller.
        state_.selectorText = state_.items.at(static_cast<size_t>(index));
        Send(kSelectSelectorItem, PayloadWriter().Put(index));
    }
    int SelectorIndex() const override { return state_.selected; }
    std::string SelectorText() const override { return state_.selectorText; }
    void ShowPage(Control page) override { Send(kShowPage, PayloadWriter().Put(page)); }
    void SetButtonCaption(Control button, const std::string& caption) override {
        Send(kSetButtonCaption, PayloadWriter().Put(button).Text(caption));
    }
    void ClearSeries(Control series) override { Send(kClearSeries, PayloadWriter().Put(series)); }
    void AddSeriesPoint(Control series, double x, double y, Rgb colour) override {
        Send(kAddSeriesPoint, PayloadWriter().Put(series).Put(x).Put(y).Put(colour));
    }
    void SetBottomAxisMaximum(double maximum) override { Send(kSetBottomAxisMaximum, PayloadWriter().Put(maximum)); }
    void SetChartTitle(const std::string& title) override { Send(kSetChartTitle, PayloadWriter().Text(title)); }
    void RepaintNow() override { Send(kRepaintNow, PayloadWriter()); }
    void ProcessMessages() override { Send(kProcessMessages, PayloadWriter()); }

  private:
    void Send(Tag tag, const PayloadWriter& payload) { link_.Send(tag, payload.Done()); }

    ViewState state_;
    WorkerLink& link_;
};

// One of the worker's view calls, made on the caller's view.
void Replay(MainView& view, uint8_t tag, std::string_view payload) {
    PayloadReader in(payload);
    switch (tag) {
        case kSetEditText: {
            // Read in a statement of its own because C++ leaves the order of evaluating arguments
            // open. With both reads inside the call, the text could be taken from the payload
            // before the control.
            const auto edit = in.Get<Control>();
            view.SetEditText(edit, in.Text());
            break;
        }
        case kSetErrorEditColour: view.SetErrorEditColour(in.Get<Rgb>()); break;
        case kSetStatusText: view.SetStatusText(in.Text()); break;
        case kSetProgressMin: view.SetProgressMin(in.Get<int>()); break;
        case kSetProgressMax: view.SetProgressMax(in.Get<int>()); break;
        case kSetProgressPosition: view.SetProgressPosition(in.Get<int>()); break;
        case kClearReport: view.ClearReport(); break;
        case kAddReportLine: view.AddReportLine(in.Text()); break;
        case kExchangeReportLines: {
            const int first = in.Get<int>();
            view.ExchangeReportLines(first, in.Get<int>());
            break;
        }
        case kSelectSelectorItem: view.SelectSelectorItem(in.Get<int>()); break;
        case kShowPage: view.ShowPage(in.Get<Control>()); break;
        case kSetButtonCaption: {
            const auto button = in.Get<Control>();
            view.SetButtonCaption(button, in.Text());
            break;
        }
        case kClearSeries: view.ClearSeries(in.Get<Control>()); break;
        case kAddSeriesPoint: {
            // Three of the four values are read beforehand and only the last inside the call,
            // which keeps the order of the writer: series, x, y, colour.
            const auto series = in.Get<Control>();
            const auto x = in.Get<double>();
            const auto y = in.Get<double>();
            view.AddSeriesPoint(series, x, y, in.Get<Rgb>());
            break;
        }
        case kSetBottomAxisMaximum: view.SetBottomAxisMaximum(in.Get<double>()); break;
        case kSetChartTitle: view.SetChartTitle(in.Text()); break;
        case kRepaintNow: view.RepaintNow(); break;
        case kProcessMessages: view.ProcessMessages(); break;
        // A tag that is none of the view's calls is dropped without an error.
        default: break;
    }
}

}  // namespace

// Adds the limit itself or 5 s, whichever is longer: a limit of 2 s gives 7 s, one of 10 s gives
// 20 s.
std::chrono::milliseconds AnswerLimit(std::chrono::milliseconds limit) {
    // The grace keeps a worker that a busy machine leaves without a processor for a while alive.
    return limit + std::max<std::chrono::milliseconds>(limit, std::chrono::seconds(5));
}

namespace {

// view null: a work without one.
void Run(MainView* view, const std::function<void(MainView*, WorkerLink&)>& work, const WorkerResults& results,
         std::chrono::milliseconds answerLimit) {
    // Taken before the worker is created, so the worker starts from the view as it stands now.
    // Without a view the state stays empty.
    ViewState state = view != nullptr ? StateOf(*view) : ViewState{};
    // The lambda is the worker's side: it runs the work on a WorkerView and finishes with exactly
    // one ending frame, unless the process ends first. The loop below is the caller's side and
    // handles the frames in the order they come.
    WorkerProcess worker([&](WorkerLink& link) {
        WorkerView workerView(std::move(state), link);
        try {
            // The work gets a null view when the caller gave none, although workerView exists
            // either way.
            work(view != nullptr ? &workerView : nullptr, link);
            link.Send(kReturned, {});
        } catch (const std::exception& error) {
            // Only the message crosses to the caller, which throws it again as a
            // std::runtime_error; the exception's own type is lost.
            link.Send(kRaised, error.what());
        } catch (...) {
            link.Send(kRaised, "Unknown exception");
        }
    });
    try {
        // The limit is passed for each frame, not for the work as a whole, so long work can go on
        // as long as frames keep coming.
        while (const auto frame = worker.Next(answerLimit)) {
            if (frame->tag == kReturned) return;
            if (frame->tag == kRaised) throw std::runtime_error(frame->payload);
            if (frame->tag >= kFirstResultTag && frame->tag <= kLastResultTag) {
                // Result frames are dropped when the caller passed no handler, as LoadInWorker
                // does with its empty braces.
                if (results) results(frame->tag, frame->payload);
            } else if (view != nullptr) {
                Replay(*view, frame->tag, frame->payload);
            }
        }
    } catch (const WorkerStopped&) {
        // Callers see a stopped worker as a cancelled run and need not know WorkerStopped.
        throw RunCancelled{};
    }
    // Reached when the frames run out with neither kReturned nor kRaised, so the worker's own
    // account of its ending becomes the error.
    throw std::runtime_error(worker.Ending());
}

}  // namespace

// The work is handed the worker's view and must use that one, not the caller's. Data it wants to
// give back goes through the link under a result tag and arrives in results.
void RunInWorker(MainView& view, const std::function<void(MainView&, WorkerLink&)>& work,
                 const WorkerResults& results, std::chrono::milliseconds answerLimit) {
    Run(&view, [&](MainView* workerView, WorkerLink& link) { work(*workerView, link); }, results, answerLimit);
}

void RunInWorker(const std::function<void(WorkerLink&)>& work, const WorkerResults& results,
                 std::chrono::milliseconds answerLimit) {
    // With a null view, frames that are neither results nor an ending are ignored.
    Run(nullptr, [&](MainView*, WorkerLink& link) { work(link); }, results, answerLimit);
}

}  // namespace ostrel

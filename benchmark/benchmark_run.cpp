// SPDX-License-Identifier: Apache-2.0
#include "benchmark/benchmark_run.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>

#include "app/candidate_worker.h"
#include "app/registry.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/text_forms.h"
#include "platform/processors.h"

namespace ostrel {

namespace {

// Runs the five sub-benchmarks in a fixed order inside a worker, turns their results into one
// weighted score and brings the outcome back to the caller. RunBenchmark starts MeasureInWorker,
// whose worker side runs Measure; sizes, results and the ended run come back as tagged frames,
// which the receiving side hands to the listeners. The best score lives in AppState, so it has to
// travel back with the run. A failure ends as a status text, a report line and listener calls,
// whereas a cancellation leaves as an exception.
void Measure(MainView& view, AppState& state, const BenchTools& tools) {
    // The last hex digit of the function's address tells how its code lies within 16 bytes: 0
    // means a 16-byte boundary.
    const char addressDigit = AddressText(reinterpret_cast<uintptr_t>(CurrentMoveFunction)).back();

    MeasuredRun run;
    // References into run, so filling them also fills what the runEnded listener receives.
    std::array<long double, 5>& results = run.results;
    std::array<long double, 5>& weighted = run.weighted;
    results[0] = SubBenchmark1(view, tools);
    weighted[0] = results[0] * kWeights[0];
    view.SetEditText(Control::SubBenchmark1Edit, FixedText(weighted[0], 0));
    view.RepaintNow();
    results[1] = SubBenchmark2(view, state.CacheSizeBytes, tools);
    weighted[1] = results[1] * kWeights[1];
    view.SetEditText(Control::SubBenchmark2Edit, FixedText(weighted[1], 0));
    view.RepaintNow();
    results[2] = SubBenchmark3(view, tools);
    weighted[2] = results[2] * kWeights[2];
    view.SetEditText(Control::SubBenchmark3Edit, FixedText(weighted[2], 0));
    view.ProcessMessages();
    results[3] = SubBenchmark4(view, tools);
    weighted[3] = results[3] * kWeights[3];
    view.SetEditText(Control::SubBenchmark4Edit, FixedText(weighted[3], 0));
    view.RepaintNow();
    results[4] = SubBenchmark5(view, tools);
    weighted[4] = results[4] * kWeights[4];
    view.SetEditText(Control::SubBenchmark5Edit, FixedText(weighted[4], 0));
    view.RepaintNow();

    // Adds the weighted values themselves, not their displayed texts. Five results of 1,000 give
    // 350 + 1,600 + 830 + 3,080 + 121.5 = 5,981.5.
    long double& sum = run.sum;
    for (long double value : weighted) sum += value;
    view.SetEditText(Control::BenchmarkEdit, FixedText(sum, 0));
    // Must precede the next line and the runEnded call, since both use the best score with this
    // run included.
    if (sum > state.BestBenchmark) state.BestBenchmark = sum;
    view.SetEditText(Control::BestBenchmarkEdit, FixedText(state.BestBenchmark, 0));

    const std::string sumText = view.EditText(Control::BenchmarkEdit);
    const std::string allSums = view.EditText(Control::AllBenchmarkEdit);
    view.SetEditText(Control::AllBenchmarkEdit,
                     allSums.empty() ? sumText : allSums + ";" + sumText);

    // The field order is a contract with KeyText in report_sort.cpp: two leading fields, the five
    // weighted values, then the sum last.
    std::string line = view.SelectorText() + '\t' + addressDigit;
    for (long double value : weighted) line += '\t' + FixedText(value, 0);
    line += '\t' + FixedText(sum, 0);
    view.AddReportLine(line);
    // run is a local, so the pointer is good only during the call.
    if (tools.listeners.runEnded) tools.listeners.runEnded(&run);
    view.RepaintNow();
}

// MeasureInWorker keeps the tags below kFirstMeasureTag for its own frames; a measure function
// numbers its frames from there.
enum ResultTag : uint8_t { kSizeMeasured = kFirstResultTag, kResult, kRunEnded = kFirstMeasureTag };

// Crosses the process border as bytes, so a pointer or string member would not survive the trip.
struct EndedRun {
    MeasuredRun run;
    long double bestBenchmark;
};

}  // namespace

long double MeasureInWorker(MainView& view, const BenchTools& tools, const WorkerMeasure& measure,
                            const WorkerResults& results) {
    // Stays 0 until the kResult frame arrives.
    long double result = 0;
    RunInWorker(
        view,
        [&](MainView& workerView, WorkerLink& link) {
            // The caller's listener belongs to the calling side, so the copy gets one that sends a
            // frame instead.
            BenchTools inWorker = tools;
            inWorker.listeners.sizeMeasured = [&](const MeasuredSize& size) { link.Send(kSizeMeasured, Bytes(size)); };
            // measure finishes before its result is sent, so the size frames go out ahead of
            // kResult; if it throws, no result is sent.
            link.Send(kResult, Bytes(measure(workerView, inWorker, link)));
        },
        [&](uint8_t tag, std::string_view payload) {
            if (tag == kSizeMeasured && tools.listeners.sizeMeasured)
                tools.listeners.sizeMeasured(FromBytes<MeasuredSize>(payload));
            else if (tag == kResult)
                result = FromBytes<long double>(payload);
            else if (results)
                results(tag, payload);
        },
        AnswerLimit(std::max(tools.spanTimeLimit, tools.callTimeLimit)));
    return result;
}

void RunBenchmark(MainView& view, AppState& state, const BenchTools& tools) {
    if (tools.listeners.runStarted) tools.listeners.runStarted(view.SelectorText());
    std::string reason;
    try {
        MeasureInWorker(
            view, tools,
            [&](MainView& workerView, BenchTools& inWorker, WorkerLink& link) {
                // Measure calls this last, after it has updated state.BestBenchmark, so the frame
                // carries the new best.
                inWorker.listeners.runEnded = [&](const MeasuredRun* run) {
                    link.Send(kRunEnded, Bytes(EndedRun{*run, state.BestBenchmark}));
                };
                // One processor, one set of caches for the whole run.
                std::optional<ProcessorPin> pin;
                // Declared outside the condition so that the pin lasts until Measure has returned.
                if (tools.pinToProcessor) pin.emplace();
                Measure(workerView, state, inWorker);
                // Required by the WorkerMeasure signature and ignored here: the run travels in its
                // own frame.
                return 0.0L;
            },
            [&](uint8_t tag, std::string_view payload) {
                // Other tags can arrive too, such as a size frame when no sizeMeasured listener is
                // set.
                if (tag != kRunEnded) return;
                const auto ended = FromBytes<EndedRun>(payload);
                // The worker changed its own process's state; this copies the best score into the
                // caller's.
                state.BestBenchmark = ended.bestBenchmark;
                if (tools.listeners.runEnded) tools.listeners.runEnded(&ended.run);
            });
        return;
    } catch (const RunCancelled&) {
        throw;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "Unknown exception";
    }
    view.SetStatusText("Stopped on exception");
    view.AddReportLine(view.SelectorText() + "\tFailed");
    if (tools.listeners.runFailed) tools.listeners.runFailed(reason);
    // A null run means ended without figures. Listeners get runFailed first, then this.
    if (tools.listeners.runEnded) tools.listeners.runEnded(nullptr);
}

}  // namespace ostrel

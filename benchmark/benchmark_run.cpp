#include "benchmark/benchmark_run.h"

#include <array>
#include <optional>
#include <string>

#include "app/registry.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/text_forms.h"
#include "platform/processors.h"

namespace ostrel {

namespace {

void Measure(MainView& view, AppState& state, const BenchTools& tools) {
    const char addressDigit = AddressText(reinterpret_cast<uintptr_t>(CurrentMoveFunction)).back();

    std::array<long double, 5> weighted{};
    weighted[0] = SubBenchmark1(view, tools) * kWeights[0];
    view.SetEditText(Control::SubBenchmark1Edit, FixedText(weighted[0], 0));
    view.RepaintNow();
    weighted[1] = SubBenchmark2(view, state.CacheSizeBytes, tools) * kWeights[1];
    view.SetEditText(Control::SubBenchmark2Edit, FixedText(weighted[1], 0));
    view.RepaintNow();
    weighted[2] = SubBenchmark3(view, tools) * kWeights[2];
    view.SetEditText(Control::SubBenchmark3Edit, FixedText(weighted[2], 0));
    view.ProcessMessages();
    weighted[3] = SubBenchmark4(view, tools) * kWeights[3];
    view.SetEditText(Control::SubBenchmark4Edit, FixedText(weighted[3], 0));
    view.RepaintNow();
    weighted[4] = SubBenchmark5(view, tools) * kWeights[4];
    view.SetEditText(Control::SubBenchmark5Edit, FixedText(weighted[4], 0));
    view.RepaintNow();

    long double sum = 0;
    for (long double value : weighted) sum += value;
    view.SetEditText(Control::BenchmarkEdit, FixedText(sum, 0));
    if (sum > state.BestBenchmark) state.BestBenchmark = sum;
    view.SetEditText(Control::BestBenchmarkEdit, FixedText(state.BestBenchmark, 0));

    const std::string sumText = view.EditText(Control::BenchmarkEdit);
    const std::string allSums = view.EditText(Control::AllBenchmarkEdit);
    view.SetEditText(Control::AllBenchmarkEdit,
                     allSums.empty() ? sumText : allSums + ";" + sumText);

    std::string line = view.SelectorText() + '\t' + addressDigit;
    for (long double value : weighted) line += '\t' + FixedText(value, 0);
    line += '\t' + FixedText(sum, 0);
    view.AddReportLine(line);
    view.RepaintNow();
}

}  // namespace

void RunBenchmark(MainView& view, AppState& state, const BenchTools& tools) {
    // One processor, one set of caches for the whole run.
    std::optional<ProcessorPin> pin;
    if (tools.pinToProcessor) pin.emplace();
    try {
        Measure(view, state, tools);
    } catch (const RunCancelled&) {
        throw;
    } catch (...) {
        view.SetStatusText("Stopped on exception");
        view.AddReportLine(view.SelectorText() + "\tFailed");
    }
}

}  // namespace ostrel

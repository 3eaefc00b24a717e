// SPDX-License-Identifier: Apache-2.0
// Sub-benchmark 5: overlapping moves upwards inside one small buffer, timed as one span.
#include <stdexcept>

#include "app/registry.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/sweep.h"
#include "benchmark/text_forms.h"

namespace ostrel {

namespace {

// The span's shifts and counts, each at least once: every shift with its first and its
// last count, every count at shift 1.
std::vector<MoveCall> ShiftCalls(uint8_t* buffer) {
    using namespace sub5;
    std::vector<MoveCall> calls;
    for (int32_t shift = 1; shift <= kLargestShift && 2 * shift <= kBufferLength; ++shift) {
        calls.push_back({buffer, buffer + shift, shift});
        if (kBufferLength - shift != shift) calls.push_back({buffer, buffer + shift, kBufferLength - shift});
    }
    for (int32_t count = 2; count < kBufferLength - 1; ++count) calls.push_back({buffer, buffer + 1, count});
    return calls;
}

}  // namespace

long double SubBenchmark5(MainView& view, const BenchTools& tools) {
    using namespace sub5;
    // Its contents do not matter: the moves only carry them about.
    Buffer buffer = AllocateBuffer(kBufferLength, "SubBenchmark5");
    uint8_t* bytes = buffer.get();
    const MoveFunction move = CurrentMoveFunction;

    TickCounter& counter = *tools.counter;
    const int64_t frequency = ReadFrequency(counter);
    const std::vector<MoveCall> calls = ShiftCalls(bytes);
    CheckMoves(tools, move, {&buffer}, calls, "sub-benchmark 5", "SubBenchmark5", 0);
    const int64_t ticks = TimeSpan(tools, "SubBenchmark5", [&] {
        return TimeOverlappingMoves(&counter, move, bytes, kBufferLength, kLargestShift);
    });
    CheckSlack(tools, {&buffer}, "SubBenchmark5");
    CheckMoves(tools, move, {&buffer}, calls, "sub-benchmark 5", "SubBenchmark5", 1);

    const long double runTime = RunTime(ticks, frequency);
    // The x87 unit traps a division by zero; this says the same without the trap.
    if (runTime == 0) throw std::runtime_error("Floating point division by zero");
    const long double mBytesPerSec = kMovedMegabytes / runTime;
    TellMeasured(tools, {5, 1, 0, kCalls, MeasuredThroughput(ticks, frequency, kMovedBytes)});
    view.SetEditText(Control::NoOfMBytesPerSecEdit, FixedText(mBytesPerSec, 0));
    view.SetEditText(Control::RunTimeEdit, FixedText(runTime, 1));
    view.SetStatusText("Finished");
    return mBytesPerSec;
}

}  // namespace ostrel

#pragma once
// What sub-benchmarks 1 to 4 do alike around each block size: the fields they fill,
// the timed span and the buffers.
#include <cstdint>
#include <memory>
#include <string>

#include "app/main_view.h"
#include "benchmark/bench_tools.h"
#include "benchmark/measurement.h"
#include "benchmark/tick_counter.h"
#include "platform/fault_trap.h"

namespace ostrel {

using Buffer = std::unique_ptr<uint8_t[]>;
// Allocated, not initialised: each sub-benchmark fills its buffers at its own step.
Buffer AllocateBuffer(int64_t length);

// The running text in the status bar, the summed texts and the maximum emptied,
// progress position 0.
void StartSweep(MainView& view, const std::string& runningText);
void ShowAddresses(MainView& view, const std::string& source, const std::string& dest);

// Appends the size to SummedArraySizeEdit, checks it against the buffer length and shows it.
void BeginSize(MainView& view, int64_t arraySize, int64_t bufferLength);
void ShowRunTime(MainView& view, long double runTime);
void ShowThroughput(MainView& view, int64_t mBytesPerSec);
// Adds the size's figure, shows total, average, minimum and maximum in that order and
// appends NoOfMBytesPerSecEdit's text to SummedNoOfMBytesPerSecEdit.
void AddToStatistics(MainView& view, ThroughputStatistics& statistics, int64_t mBytesPerSec,
                     int32_t step);

// Tells the listeners of one timed span, outside it.
void TellMeasured(const BenchTools& tools, const MeasuredSize& size);

// Reads the start count, runs moves, reads the end count, and returns the ticks between:
// nothing else lies inside the span. The trap scope encloses the whole span, so a fault
// inside a candidate becomes a FaultError without a cost per call.
template <class Moves>
int64_t TimeSpan(TickCounter& counter, Moves&& moves) {
    int64_t start = 0;
    int64_t end = 0;
    RunTrapped([&] {
        start = ReadCount(counter);
        moves();
        end = ReadCount(counter);
    });
    counter.SpanTimed(start, end);
    return end - start;
}

}  // namespace ostrel

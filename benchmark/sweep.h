// SPDX-License-Identifier: Apache-2.0
#pragma once
// What sub-benchmarks 1 to 4 do alike around each block size: the fields they fill,
// the timed span and the buffers.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/call_frame.h"
#include "app/checked_calls.h"
#include "app/guarded_move.h"
#include "app/main_view.h"
#include "app/slacked_block.h"
#include "benchmark/bench_tools.h"
#include "benchmark/measurement.h"
#include "benchmark/tick_counter.h"
#include "benchmark/timed_loops.h"
#include "platform/fault_trap.h"
#include "platform/process_state.h"
#include "platform/watchdog.h"
#include "platform/x87.h"

namespace ostrel {

// With slack around it, so that a write outside it fails the run instead of the heap.
using Buffer = SlackedBlock;
// Allocated, not initialised: each sub-benchmark fills its buffers at its own step.
// where names the sub-benchmark a fault beyond the slack is reported in.
Buffer AllocateBuffer(int64_t length, const char* where);
// Buffers of the given lengths, each starting within its page where the one before it
// ends, as locals declared one after another lie: a move's speed can depend on where
// the destination sits relative to the source modulo the page size.
std::vector<Buffer> AdjacentBuffers(std::initializer_list<int64_t> lengths, const char* where);

// Before the first span of a size and after its last: every distinct call the span
// makes, once, guarded, trapped and watched, on patterned bytes (another pattern
// after the spans), the bytes checked (CheckCalls): a broken duty or a wrong byte (for
// some arguments only, or only once the timing has run) fails the run, before the
// figure is shown. where names the sub-benchmark and the size in the messages,
// blockName the sub-benchmark in those of the slack.
void CheckMoves(const BenchTools& tools, MoveFunction move, const std::vector<SlackedBlock*>& blocks,
                const std::vector<MoveCall>& calls, const std::string& where, const std::string& blockName,
                uint32_t pattern);

// "sub-benchmark 3 at 4096 bytes"
std::string SizeWhere(int subBenchmark, int64_t arraySize);

// The distinct calls of sub-benchmarks 1 and 4: every start position below positions,
// with the 25 source and destination misalignments each.
std::vector<MoveCall> MisalignedCalls(const uint8_t* source, uint8_t* dest, int32_t count,
                                      int positions = 1);

// After a probe or a span: raises when the candidate wrote outside a buffer;
// where names the sub-benchmark.
void CheckSlack(const BenchTools& tools, std::initializer_list<Buffer*> buffers, const std::string& where);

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

// Runs one timed span (a function of timed_loops.h, which reads the start count, makes
// the calls and reads the end count) and returns the ticks between the two counts. The
// trap scope and the watchdog enclose the whole span, so a fault inside a candidate, or a
// span longer than the limit, becomes a FaultError without a cost per call. The span
// itself checks its registers, its stack and the modes after the end count and restores
// them; where names the sub-benchmark in the message of a broken one. The process
// state is compared (and restored) around the span, outside its counts.
template <class Span>
int64_t TimeSpan(const BenchTools& tools, const std::string& where, Span&& span) {
    SpanCounts counts{};
    EnsureCandidateStack();
    SpanCountFailed();  // forgets a note left by a span that faulted
    std::optional<ProcessState> state;
    if (tools.checkCandidate) state.emplace();
    {
        const WatchedCall watch(tools.spanTimeLimit);
        RunTrapped([&] { counts = span(); });
    }
    if (SpanCountFailed()) RaiseCountFailure();
    if (tools.checkCandidate) RaiseSpanVerdict(LastCallFrame(), where);
    if (state) state->Check();
    tools.counter->SpanTimed(counts.start, counts.end);
    return counts.end - counts.start;
}

}  // namespace ostrel

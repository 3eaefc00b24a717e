// SPDX-License-Identifier: Apache-2.0
#pragma once
// The timed spans of the five sub-benchmarks, written in assembly (timed_loops.S) so that
// no compiler decides what lives where: each one takes all that its loop uses, puts it
// into the registers a call preserves, reads the start count, makes the calls through a
// register and reads the end count. An exception of the candidate leaves them like any
// C++ call; a counter failure is told by SpanCountFailed afterwards, so that nothing is
// thrown on the candidate stack the spans run on.
#include <cstdint>

#include "benchmark/tick_counter.h"
#include "candidates/candidates.h"

namespace ostrel {

struct SpanCounts {
    int64_t start;
    int64_t end;
};

// The flush walk of sub-benchmark 2 between two reads of the counter that are not
// checked, its ticks added up in ticks.
struct TimedFlush {
    TickCounter* counter;
    uint8_t* flushArray;
    int32_t cacheSizeBytes;
    int64_t ticks;
};

// The two pairs of buffers of sub-benchmark 3.
struct CompetingBuffers {
    const uint8_t* sourceA;
    uint8_t* destA;
    const uint8_t* sourceB;
    uint8_t* destB;
};

extern "C" {

// Sub-benchmark 1: runs x the 25 source/destination misalignments.
SpanCounts TimeMisalignedMoves(TickCounter* counter, MoveFunction move, const uint8_t* source,
                               uint8_t* dest, int32_t count, uint32_t runs);

// Sub-benchmark 4: runs x the 64 start positions x the 25 misalignments.
SpanCounts TimeTinyMoves(TickCounter* counter, MoveFunction move, const uint8_t* source,
                         uint8_t* dest, int32_t count, uint32_t runs);

// Sub-benchmark 2: runs x (a timed flush walk, one move).
SpanCounts TimeFlushedMoves(TickCounter* counter, TimedFlush* flush, MoveFunction move,
                            const uint8_t* source, uint8_t* dest, int32_t count, uint32_t runs);

// Sub-benchmark 3: runs x (measured bytes from A, the rest of the bytes of a run from B).
SpanCounts TimeCompetingMoves(TickCounter* counter, MoveFunction move,
                              const CompetingBuffers* buffers, int32_t measured, uint32_t runs);

// Sub-benchmark 5: every shift from 1 to largestShift, every count from the shift to
// bufferLength - shift, moved from buffer to buffer + shift.
SpanCounts TimeOverlappingMoves(TickCounter* counter, MoveFunction move, uint8_t* buffer,
                                int32_t bufferLength, int32_t largestShift);

// What the assembly calls back: a count read, and one timed walk.
int64_t TimedLoopReadCount(TickCounter* counter) noexcept;
void WalkTimed(TimedFlush* flush);

}  // extern "C"

// True when a count read of the calling thread's last span failed; clears the note.
bool SpanCountFailed();

}  // namespace ostrel

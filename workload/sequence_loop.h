// SPDX-License-Identifier: Apache-2.0
#pragma once
// The timed span of a workload, in assembly (sequence_loop.S) in the sub-benchmarks'
// span frame: rounds passes over the prepared calls, each call made through a register
// to base + offsets, between two reads of the counter; what its checks after the end
// count found is raised by TimeSpan (benchmark/sweep.h), a broken register by name.
#include <cstdint>

#include "benchmark/timed_loops.h"
#include "workload/sequence.h"

extern "C" {

ostrel::SpanCounts TimeSequence(ostrel::TickCounter* counter, MoveFunction move, uint8_t* base,
                                const ostrel::workload::SequenceCall* calls, uint64_t callCount,
                                uint32_t rounds);

// Returns at once: timed over a sequence, the cost of the loop and the call themselves.
void WorkloadNoMove(const void* source, void* dest, int32_t count);
}

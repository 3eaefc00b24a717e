// SPDX-License-Identifier: Apache-2.0
#pragma once
// The calls a workload times: drawn from a mix before anything is timed, with a seeded
// generator of our own, so that a seed gives the same calls on every machine and build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "workload/mix.h"

namespace ostrel::workload {

// One call, as the timed loop reads it: offsets from the buffer's base (aligned to
// kBaseAlignment), so one sequence serves any buffer of its length.
struct SequenceCall {
    uint32_t sourceOffset;
    uint32_t destOffset;
    int32_t count;
    uint32_t unused;
};
static_assert(sizeof(SequenceCall) == 16);

inline constexpr size_t kBaseAlignment = 4096;

struct CallSequence {
    std::vector<SequenceCall> calls;
    int64_t bufferBytes = 0;  // the offsets and counts stay within it
    int64_t bytes = 0;        // the counts added up
};

// The seed of one mix and level's sequence, from the run's seed.
uint64_t SequenceSeed(uint64_t runSeed, const std::string& mixName, const std::string& levelName);

// How many calls a sequence over workingSetBytes has: enough that one pass touches about
// the whole working set (two cache lines a call), from minimum to maximum.
size_t SequenceLength(int64_t workingSetBytes, size_t minimum, size_t maximum);

// calls calls: the counts by quota from the mix's sizes (each size its share of the calls,
// the rare large ones present so that the mean count is the mix's), in an order shuffled
// by the seed; source and destination offsets spread
// uniformly over the working set, each pointer aligned as the mix's table says (else any
// byte offset); with the mix's overlap probability the two blocks overlap (either
// direction, any distance from 1 to count - 1), otherwise they are disjoint. A call
// whose blocks do not fit the working set four times over is placed in a window of
// 4 x count + 256 bytes, so bufferBytes may exceed the working set. Raises when the
// buffer would exceed kMaxBufferBytes.
CallSequence DrawSequence(const SizeMix& mix, int64_t workingSetBytes, size_t calls, uint64_t seed);

}  // namespace ostrel::workload

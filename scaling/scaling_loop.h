// SPDX-License-Identifier: Apache-2.0
#pragma once
// The timed batches of the scaling measurement, in assembly (scaling_loop.S), everything
// in the registers a call preserves. Fixed blocks: calls calls of move(source + offset,
// dest + offset, count), the offset stepping by count through [0, wrap) and back to 0;
// the count waits in the loop's own stack frame, the only memory it touches besides the
// candidate's. Sizes from a mix: calls calls of a prepared sequence, which it reads
// besides.
#include <cstdint>

#include "candidates/candidates.h"
#include "workload/sequence.h"

namespace ostrel::scaling {

struct ScalingBatch {
    MoveFunction move;
    const uint8_t* source;
    uint8_t* dest;
    int64_t count;   // bytes per call, > 0
    int64_t wrap;    // a multiple of count
    int64_t offset;  // in: where the batch starts; out: where the next one starts
    int64_t calls;   // > 0
};

// Registers a candidate failed to keep during the batch, as bits of this set; the
// loop's own values are restored before it returns.
enum BrokenRegister : uint32_t {
    kBrokenRbx = 1,
    kBrokenRbp = 2,
    kBrokenR12 = 4,
    kBrokenR13 = 8,
    kBrokenR14 = 16,
    kBrokenR15 = 32,
    kBrokenRsp = 64,
};

struct SequenceBatch {
    MoveFunction move;
    uint8_t* base;  // the calls' offsets are from here
    const workload::SequenceCall* sequence;
    int64_t length;  // calls in the sequence, > 0
    int64_t next;    // in: the batch's first call; out: the next batch's
    int64_t calls;   // > 0; after the sequence's last call comes its first
};

extern "C" uint32_t RunScalingBatch(ScalingBatch* batch);
extern "C" uint32_t RunSequenceBatch(SequenceBatch* batch);

}  // namespace ostrel::scaling

#pragma once
// The timed batch of the scaling measurement, in assembly (scaling_loop.S): calls calls
// times move(source + offset, dest + offset, count), the offset stepping by count through
// [0, wrap) and back to 0, everything in the registers a call preserves. The count waits
// in the loop's own stack frame, the only memory it touches besides the candidate's.
#include <cstdint>

#include "candidates/candidates.h"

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

extern "C" uint32_t RunScalingBatch(ScalingBatch* batch);

}  // namespace ostrel::scaling

#pragma once
// The parts of the run that use its two buffers: the trivial calls and the array copy.
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/main_view.h"
#include "validation/limits.h"

namespace ostrel {

// The source and destination buffers of one run, zero-filled when made.
struct RunBuffers {
    std::vector<uint8_t> source = std::vector<uint8_t>(kRunBufferSize);
    std::vector<uint8_t> dest = std::vector<uint8_t>(kRunBufferSize);
};

// Four guarded calls that move nothing or a block onto itself, without any
// comparison: only the guard or a fault can fail here.
void ValidateTrivialCases(RunBuffers& buffers);

// Moves every size from 1 to limits.arrayCopySize from the source buffer to the
// destination buffer and checks every destination byte below arrayCopySize. A
// wrong byte turns ErrorEdit red, shows its position and raises; RunTimeEdit
// shows the time since runStart after every size. The destination must be all
// zero up to arrayCopySize when it starts.
void ValidateArrayCopy(MainView& view, RunBuffers& buffers, const ValidationLimits& limits,
                       std::chrono::steady_clock::time_point runStart);

}  // namespace ostrel

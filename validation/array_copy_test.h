// SPDX-License-Identifier: Apache-2.0
#pragma once
// The parts of the run that use its two buffers: the trivial calls and the array copy.
#include <chrono>
#include <cstdint>

#include "app/main_view.h"
#include "app/slacked_block.h"
#include "validation/limits.h"

namespace ostrel {

// The source and destination buffers of one run, zero-filled when made, with slack.
struct RunBuffers {
    SlackedBlock source{kRunBufferSize, "ValidateTrivialCases"};
    SlackedBlock dest{kRunBufferSize, "ValidateTrivialCases"};

    // Names the test that uses the buffers from here on.
    void SetUse(const char* test);
    // Raises when a candidate wrote outside either buffer.
    void CheckSlack(const char* test);
};

// Four guarded calls that move nothing or a block onto itself, without any
// comparison: only the guard, the slack or a fault can fail here.
void ValidateTrivialCases(RunBuffers& buffers, const ValidationLimits& limits);

// Moves every size from 1 to limits.arrayCopySize from the source buffer to the
// destination buffer and checks every destination byte below arrayCopySize. A
// wrong byte turns ErrorEdit red, shows its position and raises; RunTimeEdit
// shows the time since runStart after every size. The destination must be all
// zero up to arrayCopySize when it starts.
void ValidateArrayCopy(MainView& view, RunBuffers& buffers, const ValidationLimits& limits,
                       std::chrono::steady_clock::time_point runStart);

// The same over part of the sizes only. Started on buffers that are zero from
// sizes.first on, it judges every size as the whole test does.
void ValidateArrayCopy(MainView& view, RunBuffers& buffers, const ValidationLimits& limits,
                       std::chrono::steady_clock::time_point runStart, CountRange sizes);

}  // namespace ostrel

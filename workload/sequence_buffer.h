// SPDX-License-Identifier: Apache-2.0
#pragma once
// The buffer a call sequence moves within, and the checked first pass over its calls that
// comes before any of them is timed.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/slacked_block.h"
#include "candidates/candidates.h"
#include "workload/sequence.h"

namespace ostrel::workload {

// A base aligned to kBaseAlignment inside a block with slack. The gaps between the
// block's ends and the buffer's are checked like the slack.
class SequenceBuffer {
  public:
    // use names the measurement a fault beyond the slack is reported in.
    SequenceBuffer(int64_t bytes, const std::string& use);
    uint8_t* Base() { return block_.data() + head_; }
    // A pattern that repeats rarely, so a call that moves nothing or the wrong bytes shows.
    void Refill();
    // The slack only: cheap enough for every call.
    void CheckEdges(const std::string& where) { block_.CheckSlack(where); }
    // The slack and the gaps.
    void CheckSlack(const std::string& where);
    // The block, gaps included, and the gaps' own fill back after a pass of CheckCalls.
    SlackedBlock& Block() { return block_; }
    void FillGaps();

  private:
    static constexpr uint8_t kGapFill = 0xA5;

    SlackedBlock block_;
    size_t length_;
    size_t head_ = 0;
};

// Every call of the sequence once through the guard, trapped and watched (limit per
// call), on bytes patterned afresh (another pattern, other bytes): after each call the
// bytes it moved and those around them, after the last the whole buffer against the
// reference move's replay of the calls (CheckCalls), the slack and the gaps.
void CheckSequence(MoveFunction move, SequenceBuffer& buffer, const CallSequence& sequence,
                   std::chrono::milliseconds limit, const std::string& where, uint32_t pattern = 0);

}  // namespace ostrel::workload

// SPDX-License-Identifier: Apache-2.0
#include "workload/sequence_buffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/checked_calls.h"

namespace ostrel::workload {

// Places a buffer with an aligned base inside a larger block and runs a sequence's checked pass
// over it. The block has kBaseAlignment spare bytes, split into a gap before the base and one
// after the buffer; both hold kGapFill, so a stray write there shows in CheckSlack.
SequenceBuffer::SequenceBuffer(int64_t bytes, const std::string& use)
    : block_(static_cast<size_t>(bytes) + kBaseAlignment, use, SlackedBlock::Uninitialised{}),
      length_(static_cast<size_t>(bytes)) {
    const auto address = reinterpret_cast<uintptr_t>(block_.data());
    // An address 4080 past a boundary gives 16; the outer remainder turns 4096 into 0 for one
    // already aligned.
    head_ = (kBaseAlignment - address % kBaseAlignment) % kBaseAlignment;
    Refill();
}

void SequenceBuffer::Refill() {
    uint8_t* base = Base();
    for (size_t i = 0; i < length_; ++i) base[i] = static_cast<uint8_t>((i * 131 + (i >> 8)) % 251);
    FillGaps();
}

void SequenceBuffer::CheckSlack(const std::string& where) {
    block_.CheckSlack(where);
    // One array serves both comparisons, as neither gap is longer than kBaseAlignment.
    static const std::vector<uint8_t> gap(kBaseAlignment, kGapFill);
    const size_t tail = block_.size() - head_ - length_;
    const bool before = std::memcmp(block_.data(), gap.data(), head_) != 0;
    const bool past = std::memcmp(Base() + length_, gap.data(), tail) != 0;
    if (!before && !past) return;
    // Restored before the throw, so the next check does not report the same write again.
    FillGaps();
    throw std::runtime_error(std::string("Move wrote ") + (before ? "before the start" : "past the end") +
                             " of the block in " + where);
}

void SequenceBuffer::FillGaps() {
    std::fill(block_.data(), Base(), kGapFill);
    std::fill(Base() + length_, block_.data() + block_.size(), kGapFill);
}

// The buffer must hold at least sequence.bufferBytes, since the offsets become pointers as they
// are.
void CheckSequence(MoveFunction move, SequenceBuffer& buffer, const CallSequence& sequence,
                   std::chrono::milliseconds limit, const std::string& where, uint32_t pattern) {
    std::vector<MoveCall> calls;
    calls.reserve(sequence.calls.size());
    for (const SequenceCall& call : sequence.calls)
        calls.push_back({buffer.Base() + call.sourceOffset, buffer.Base() + call.destOffset, call.count});
    CheckCalls(move, {&buffer.Block()}, calls, {where, "", true, pattern, limit});
    buffer.FillGaps();
}

}  // namespace ostrel::workload

// SPDX-License-Identifier: Apache-2.0
#include "workload/sequence_buffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/guarded_move.h"

namespace ostrel::workload {

SequenceBuffer::SequenceBuffer(int64_t bytes, const std::string& use)
    : block_(static_cast<size_t>(bytes) + kBaseAlignment, use, SlackedBlock::Uninitialised{}),
      length_(static_cast<size_t>(bytes)) {
    const auto address = reinterpret_cast<uintptr_t>(block_.data());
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
    static const std::vector<uint8_t> gap(kBaseAlignment, kGapFill);
    const size_t tail = block_.size() - head_ - length_;
    const bool before = std::memcmp(block_.data(), gap.data(), head_) != 0;
    const bool past = std::memcmp(Base() + length_, gap.data(), tail) != 0;
    if (!before && !past) return;
    FillGaps();
    throw std::runtime_error(std::string("Move wrote ") + (before ? "before the start" : "past the end") +
                             " of the block in " + where);
}

void SequenceBuffer::FillGaps() {
    std::fill(block_.data(), Base(), kGapFill);
    std::fill(Base() + length_, block_.data() + block_.size(), kGapFill);
}

void CheckSequence(MoveFunction move, SequenceBuffer& buffer, const CallSequence& sequence,
                   std::chrono::milliseconds limit, const std::string& where) {
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < sequence.calls.size(); ++i) {
        const SequenceCall& call = sequence.calls[i];
        const uint8_t* source = buffer.Base() + call.sourceOffset;
        uint8_t* dest = buffer.Base() + call.destOffset;
        expected.assign(source, source + call.count);
        TrappedGuardedCall(move, source, dest, call.count, limit);
        buffer.CheckEdges(where);
        if (call.count > 0 && std::memcmp(dest, expected.data(), expected.size()) != 0)
            throw std::runtime_error("Move gave a wrong result in " + where + ", call " + std::to_string(i + 1) +
                                     " (" + std::to_string(call.count) + " bytes)");
    }
    buffer.CheckSlack(where);
}

}  // namespace ostrel::workload

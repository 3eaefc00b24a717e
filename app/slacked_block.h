// SPDX-License-Identifier: Apache-2.0
#pragma once
// A block a candidate writes into, with slack before its start and past its end
// filled with a pattern, and an inaccessible page beyond each slack: a write into
// the slack is found afterwards, one beyond it faults at once, and neither reaches
// the program's own memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/guarded_pages.h"

namespace ostrel {

class SlackedBlock {
public:
    // Covers an overrun by a few 64-byte SIMD stores. The slack past the end is
    // kSlack to kSlack + 63 bytes, the one before the start at least kSlack: the
    // block starts on a 64-byte boundary.
    static constexpr size_t kSlack = 256;

    // length bytes, each set to fill unless uninitialised is asked for; use names
    // the test a fault beyond the slack is reported in.
    SlackedBlock(size_t length, std::string use, uint8_t fill = 0);
    struct Uninitialised {};
    SlackedBlock(size_t length, std::string use, Uninitialised);
    // Starting at pageOffset within its page, as a block lying right after another
    // would: the slack past the end is then kSlack to kSlack + a page less one byte.
    struct AtPageOffset {
        size_t pageOffset;
    };
    SlackedBlock(size_t length, std::string use, Uninitialised, AtPageOffset at);

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    uint8_t* get() const { return data_; }
    size_t size() const { return length_; }
    size_t PageOffset() const { return reinterpret_cast<uintptr_t>(data_) % GuardedPages::PageSize(); }

    // Another test from here on.
    void SetUse(const std::string& use);

    // The slack refilled with another pattern (0 the usual one): blocks used together
    // get different ones, so that a move carrying one's slack onto another's is seen.
    void UseSlackPattern(uint8_t variant);

    // Raises "Move wrote before the start of the block in <where> (K bytes before)"
    // or "... past the end ... (K bytes beyond)", K from the block's edge to the
    // farthest slack byte changed; the slack is refilled first, so the block can be
    // used again.
    void CheckSlack(const std::string& where);
    // Cheap enough for every call: the kEdge bytes of slack on either side of the block
    // changed. No message: CheckSlack tells what.
    static constexpr size_t kEdge = 64;
    bool SlackEdgesChanged() const {
        return std::memcmp(data_ - kEdge, pattern_.data() + SlackBefore() - kEdge, kEdge) != 0 ||
               std::memcmp(data_ + length_, pattern_.data(), kEdge) != 0;
    }

private:
    SlackedBlock(size_t length, size_t extra);
    void Place(uint8_t* start, const std::string& use);
    void FillSlack();
    size_t SlackBefore() const { return static_cast<size_t>(data_ - pages_.begin()); }
    size_t SlackPast() const { return static_cast<size_t>(pages_.end() - (data_ + length_)); }

    size_t length_;
    GuardedPages pages_;
    uint8_t* data_;
    std::vector<uint8_t> pattern_;  // of the slack
};

}  // namespace ostrel

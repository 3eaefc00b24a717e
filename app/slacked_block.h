#pragma once
// A block a candidate writes into, with slack before its start and past its end
// filled with a pattern: a write outside the block is found afterwards instead of
// corrupting the heap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ostrel {

class SlackedBlock {
public:
    // Covers an overrun by a few 64-byte SIMD stores; a multiple of 64, so the block
    // keeps the allocator's alignment.
    static constexpr size_t kSlack = 256;

    // length bytes, each set to fill unless uninitialised is asked for.
    explicit SlackedBlock(size_t length, uint8_t fill = 0);
    struct Uninitialised {};
    SlackedBlock(size_t length, Uninitialised);

    uint8_t* data() { return storage_.get() + kSlack; }
    const uint8_t* data() const { return storage_.get() + kSlack; }
    uint8_t* get() const { return storage_.get() + kSlack; }
    size_t size() const { return length_; }

    // Raises "Move wrote before the start of the block in <where>" or "... past the
    // end ..." when a slack byte changed; the slack is refilled first, so the block
    // can be used again.
    void CheckSlack(const std::string& where);

private:
    void FillSlack();

    size_t length_;
    std::unique_ptr<uint8_t[]> storage_;
};

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstddef>
#include <cstdint>

namespace ostrel::test {

// Bytes between two inaccessible pages, so a read or write past either end faults.
class GuardedBuffer {
public:
    enum class Placement { AgainstStart, AgainstEnd };

    GuardedBuffer(size_t size, Placement placement);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() const { return data_; }
    uint8_t* end() const { return data_ + size_; }
    size_t size() const { return size_; }

    // An address in the middle of an inaccessible page.
    uint8_t* inaccessible() const { return mapping_ + kPage / 2; }

    static constexpr size_t kPage = 4096;

private:
    uint8_t* mapping_;
    size_t mappingSize_;
    uint8_t* data_;
    size_t size_;
};

}  // namespace ostrel::test

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Memory between inaccessible pages (64 KiB on each side): a candidate that reads
// or writes past either end faults at once instead of reaching the program's own
// memory. The fault trap tells such a fault by the block described inside.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ostrel {

// A block inside guarded pages that an access beyond a guard page is measured from.
struct GuardedBlock {
    const uint8_t* start = nullptr;
    size_t length = 0;
    std::string what;  // "the source", "the block in Validate17"
};

class GuardedPages {
public:
    // At least length bytes (whole pages, none for 0), readable and writable;
    // the whole area is described as "the block" until Describe.
    explicit GuardedPages(size_t length);
    ~GuardedPages();
    GuardedPages(GuardedPages&&) noexcept;
    GuardedPages& operator=(GuardedPages&&) noexcept;
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    uint8_t* begin() const;
    uint8_t* end() const;
    size_t size() const { return static_cast<size_t>(end() - begin()); }

    // A read of a guard is measured from read, a write from written;
    // count, when not negative, is named with the distance.
    void Describe(GuardedBlock read, GuardedBlock written, int64_t count = -1);
    void Describe(GuardedBlock both) { Describe(both, both); }

    static size_t PageSize();

    struct Mapping;

private:
    std::unique_ptr<Mapping> mapping_;
};

// "Move wrote past the end of the block in Validate17 (300 bytes beyond)",
// "Move read before the start of the source (count 5, 1 byte before)": distance
// counts from the block's edge to the byte outside it, 1 for the byte next to it.
std::string OutsideBlockText(bool write, bool pastEnd, const std::string& what, int64_t count,
                             size_t distance);

// For the fault trap: the text of an access to address in a guard of live
// GuardedPages; empty when the address is in none.
std::string DescribeGuardPageAccess(uintptr_t address, bool write);

}  // namespace ostrel

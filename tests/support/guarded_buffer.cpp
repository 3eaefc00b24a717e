// SPDX-License-Identifier: Apache-2.0
#include "tests/support/guarded_buffer.h"

#include <sys/mman.h>

#include <stdexcept>

namespace ostrel::test {

// Maps the whole range without access, then opens only the middle pages, so a closed page remains
// at each end until the destructor unmaps everything.
GuardedBuffer::GuardedBuffer(size_t size, Placement placement) : size_(size) {
    const size_t pages = (size + kPage - 1) / kPage;
    mappingSize_ = (pages + 2) * kPage;
    void* mapping = mmap(nullptr, mappingSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::runtime_error("GuardedBuffer: mmap failed");
    mapping_ = static_cast<uint8_t*>(mapping);
    if (pages > 0 && mprotect(mapping_ + kPage, pages * kPage, PROT_READ | PROT_WRITE) != 0) {
        munmap(mapping_, mappingSize_);
        throw std::runtime_error("GuardedBuffer: mprotect failed");
    }
    // For 100 bytes, AgainstEnd starts 3996 bytes into the single open page, so end() meets the
    // closed page exactly.
    data_ = placement == Placement::AgainstStart ? mapping_ + kPage
                                                 : mapping_ + kPage + pages * kPage - size;
}

GuardedBuffer::~GuardedBuffer() { munmap(mapping_, mappingSize_); }

}  // namespace ostrel::test

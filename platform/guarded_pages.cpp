// SPDX-License-Identifier: Apache-2.0
#include "platform/guarded_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/os_error.h"

namespace ostrel {

// Reserves one inaccessible mapping per object, opens only its middle for use, and turns a
// faulting address back into a message about the block it missed. The constructor lists the
// mapping in a registry and the destructor takes it out, both under the mutex that
// DescribeGuardPageAccess holds while it searches. Registry entries point at the heap-held
// Mapping, not at its owner, so moving a GuardedPages leaves them valid.
struct GuardedPages::Mapping {
    uint8_t* base = nullptr;  // the guard before begin
    size_t total = 0;         // both guards included
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    GuardedBlock read;
    GuardedBlock written;
    int64_t count = -1;
};

namespace {

// Inaccessible on each side: address space only, no memory. More than a page, so that
// a write with a stride or a wild count a little past the end still meets it.
constexpr size_t kGuardLength = 64 * 1024;

// Every live mapping, for the fault trap; read only when a fault has happened.
std::mutex registryMutex;
// Callers hold registryMutex for as long as they use the returned vector.
std::vector<const GuardedPages::Mapping*>& Registry() {
    static std::vector<const GuardedPages::Mapping*> mappings;
    return mappings;
}

}  // namespace

size_t GuardedPages::PageSize() {
    static const auto size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

GuardedPages::GuardedPages(size_t length) : mapping_(std::make_unique<Mapping>()) {
    const size_t page = PageSize();
    // Rounds up to whole pages: with pages of 4096 bytes, 1 gives 4096, 4097 gives 8192, and 0
    // gives 0, which leaves the two guards side by side.
    const size_t usable = (length + page - 1) / page * page;
    // The whole range starts inaccessible and only the middle is opened below, so the guards need
    // no call of their own.
    void* base = mmap(nullptr, usable + 2 * kGuardLength, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) RaiseLastOsError();
    mapping_->base = static_cast<uint8_t*>(base);
    mapping_->total = usable + 2 * kGuardLength;
    mapping_->begin = mapping_->base + kGuardLength;
    mapping_->end = mapping_->begin + usable;
    if (usable > 0 && mprotect(mapping_->begin, usable, PROT_READ | PROT_WRITE) != 0) {
        // munmap may overwrite errno, so the code of the failed mprotect is kept first.
        const int code = errno;
        munmap(base, mapping_->total);
        RaiseOsError(code);
    }
    Describe({mapping_->begin, usable, "the block"});
    const std::lock_guard lock(registryMutex);
    Registry().push_back(mapping_.get());
}

GuardedPages::~GuardedPages() {
    // A moved-from object holds no mapping and has nothing to release.
    if (!mapping_) return;
    {
        const std::lock_guard lock(registryMutex);
        auto& registry = Registry();
        // The entry goes before the memory is unmapped, so a lookup cannot match a range that has
        // already been given back.
        registry.erase(std::remove(registry.begin(), registry.end(), mapping_.get()), registry.end());
    }
    munmap(mapping_->base, mapping_->total);
}

GuardedPages::GuardedPages(GuardedPages&&) noexcept = default;

GuardedPages& GuardedPages::operator=(GuardedPages&& other) noexcept {
    // old takes over the current mapping, and its destructor unregisters and unmaps it on return.
    GuardedPages old(std::move(*this));
    mapping_ = std::move(other.mapping_);
    return *this;
}

uint8_t* GuardedPages::begin() const { return mapping_->begin; }
uint8_t* GuardedPages::end() const { return mapping_->end; }

void GuardedPages::Describe(GuardedBlock read, GuardedBlock written, int64_t count) {
    mapping_->read = std::move(read);
    mapping_->written = std::move(written);
    mapping_->count = count;
}

std::string OutsideBlockText(bool write, bool pastEnd, const std::string& what, int64_t count,
                             size_t distance) {
    std::string text = std::string("Move ") + (write ? "wrote " : "read ") +
                       (pastEnd ? "past the end of " : "before the start of ") + what + " (";
    if (count >= 0) text += "count " + std::to_string(count) + ", ";
    return text + std::to_string(distance) + (distance == 1 ? " byte " : " bytes ") +
           (pastEnd ? "beyond)" : "before)");
}

std::string DescribeGuardPageAccess(uintptr_t address, bool write) {
    const std::lock_guard lock(registryMutex);
    for (const GuardedPages::Mapping* mapping : Registry()) {
        const auto front = reinterpret_cast<uintptr_t>(mapping->base);
        const auto back = reinterpret_cast<uintptr_t>(mapping->end);
        const bool inFront = address >= front && address < front + kGuardLength;
        const bool inBack = address >= back && address < back + kGuardLength;
        if (!inFront && !inBack) continue;
        const GuardedBlock& block = write ? mapping->written : mapping->read;
        const auto start = reinterpret_cast<uintptr_t>(block.start);
        // Measured from the described block, not from the guard's edge. For a block at 1000 of
        // length 24, address 1024 gives 1024 - 1024 + 1 = 1 past the end, and address 999 gives
        // 1000 - 999 = 1 before the start.
        const size_t distance = inBack ? address - (start + block.length) + 1 : start - address;
        return OutsideBlockText(write, inBack, block.what, mapping->count, distance);
    }
    return "";
}

}  // namespace ostrel

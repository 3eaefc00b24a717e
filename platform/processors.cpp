// SPDX-License-Identifier: Apache-2.0
#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/os_error.h"

namespace ostrel {

namespace {

// Reads and sets the calling thread's affinity through processor sets sized at run time, so
// numbers beyond a fixed cpu_set_t fit. The pin saves the allowed set, narrows it to the current
// processor and writes the saved set back on destruction, so it must be destroyed on the thread
// that made it. Failed system calls become OsError, which the pin swallows.
struct CpuSetDeleter {
    void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};
using CpuSet = std::unique_ptr<cpu_set_t, CpuSetDeleter>;

CpuSet AllocateCpuSet(int capacity) {
    CpuSet set(CPU_ALLOC(capacity));
    if (!set) RaiseOsError(ENOMEM);
    CPU_ZERO_S(CPU_ALLOC_SIZE(capacity), set.get());
    return set;
}

}  // namespace

std::vector<int> AllowedProcessors() {
    // The kernel refuses a set smaller than its own processor mask with EINVAL:
    // grow until it fits.
    for (int capacity = 1024;; capacity *= 2) {
        const CpuSet set = AllocateCpuSet(capacity);
        const size_t size = CPU_ALLOC_SIZE(capacity);
        if (sched_getaffinity(0, size, set.get()) != 0) {
            // Doubling stops at 1 << 22 processors: EINVAL there, like another error at a smaller
            // size, is raised.
            if (errno == EINVAL && capacity < (1 << 22)) continue;
            RaiseLastOsError();
        }
        std::vector<int> processors;
        for (int cpu = 0; cpu < capacity; ++cpu)
            if (CPU_ISSET_S(cpu, size, set.get())) processors.push_back(cpu);
        return processors;
    }
}

int OnlineProcessorCount() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1) RaiseLastOsError();
    return static_cast<int>(online);
}

void RestrictThreadTo(const std::vector<int>& processors) {
    // The set needs a bit for the highest number, not one per entry: {2, 5} gives capacity 6.
    const int capacity = *std::ranges::max_element(processors) + 1;
    const CpuSet set = AllocateCpuSet(capacity);
    const size_t size = CPU_ALLOC_SIZE(capacity);
    for (int cpu : processors) CPU_SET_S(cpu, size, set.get());
    if (sched_setaffinity(0, size, set.get()) != 0) RaiseLastOsError();
}

ProcessorPin::ProcessorPin() {
    try {
        previous_ = AllowedProcessors();
        const int current = sched_getcpu();
        if (current < 0) return;
        RestrictThreadTo({current});
        // Set only once the restriction has succeeded, so after an earlier exit the destructor
        // leaves the affinity alone.
        processor_ = current;
    } catch (const OsError&) {
        // Unpinned, as without this scope.
    }
}

ProcessorPin::~ProcessorPin() {
    if (processor_ < 0) return;
    try {
        RestrictThreadTo(previous_);
    } catch (const OsError&) {
        // The thread keeps its one processor; nothing else depends on the wider set.
    }
}

}  // namespace ostrel

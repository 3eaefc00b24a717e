#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/os_error.h"

namespace ostrel {

namespace {
struct CpuSetDeleter {
    void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};
}  // namespace

std::vector<int> AllowedProcessors() {
    // The kernel refuses a set smaller than its own processor mask with EINVAL:
    // grow until it fits.
    for (int capacity = 1024;; capacity *= 2) {
        std::unique_ptr<cpu_set_t, CpuSetDeleter> set(CPU_ALLOC(capacity));
        if (!set) RaiseOsError(ENOMEM);
        const size_t size = CPU_ALLOC_SIZE(capacity);
        if (sched_getaffinity(0, size, set.get()) != 0) {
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

}  // namespace ostrel

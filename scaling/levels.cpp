// SPDX-License-Identifier: Apache-2.0
#include "scaling/levels.h"

#include <algorithm>
#include <set>

#include "platform/processors.h"
#include "platform/system_caches.h"
#include "scaling/topology.h"
#include "sysinfo/cpu_info.h"

namespace ostrel::scaling {

namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;
constexpr size_t kPage = 4 * kKiB;
// Where CPUID tells nothing, sizes of a common machine.
constexpr CacheSizes kFallback{32 * kKiB, 512 * kKiB, 8 * kMiB, 1};

size_t RoundDown(size_t bytes, size_t unit) {
    return std::max(unit, bytes / unit * unit);
}

}  // namespace

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::L1: return "L1";
        case Level::L2: return "L2";
        case Level::LLC: return "LLC";
        case Level::DRAM: return "DRAM";
    }
    return "?";
}

std::optional<Level> LevelNamed(std::string_view name) {
    for (const Level level : kLevels)
        if (LevelName(level) == name) return level;
    return std::nullopt;
}

CacheSizes HostCacheSizes() {
    const std::vector<int> allowed = AllowedProcessors();
    // The kernel's view of the first allowed processor; CPUID where it tells nothing
    // (in a virtual machine the two can differ, and the kernel's is what is shared).
    size_t kernel[4] = {};  // by level
    for (const SystemCache& cache : SystemCaches("/sys/devices/system/cpu/cpu" +
                                                 std::to_string(allowed.empty() ? 0 : allowed.front()) + "/cache"))
        if (cache.type != "Instruction" && cache.level >= 1 && cache.level <= 3)
            kernel[cache.level] = static_cast<size_t>(cache.sizeBytes);
    const CpuInfo& cpu = HostCpu();
    CacheSizes caches;
    caches.l1Data = kernel[1] ? kernel[1] : cpu.L1DataKB ? cpu.L1DataKB * kKiB : kFallback.l1Data;
    caches.l2 = kernel[2] ? kernel[2] : cpu.L2KB ? cpu.L2KB * kKiB : kFallback.l2;
    caches.lastLevel = kernel[3] ? kernel[3]
                       : cpu.L3KB ? cpu.L3KB * kKiB
                                  : std::max(caches.l2, kFallback.lastLevel);
    std::set<int> domains;
    for (const ProcessorPlace& place : ReadPlaces(allowed)) domains.insert(place.cacheDomain);
    caches.lastLevelDomains = std::max<int>(1, static_cast<int>(domains.size()));
    return caches;
}

LevelPlan PlanLevel(Level level, int threads, int threadsPerDomain, const CacheSizes& caches) {
    threads = std::max(threads, 1);
    threadsPerDomain = std::clamp(threadsPerDomain, 1, threads);
    LevelPlan plan;
    switch (level) {
        case Level::L1:
            plan.block = 4 * kKiB;
            plan.bufferBytes = caches.l1Data / 4;
            break;
        case Level::L2:
            plan.block = 64 * kKiB;
            plan.bufferBytes = caches.l2 / 4;
            break;
        case Level::LLC:
            plan.block = 1 * kMiB;
            plan.bufferBytes = caches.lastLevel / 4 / static_cast<size_t>(threadsPerDomain);
            break;
        case Level::DRAM: {
            plan.block = 1 * kMiB;
            // Beyond every cache together: the last-level ones and each thread's own L2.
            const size_t cached = caches.lastLevel * static_cast<size_t>(caches.lastLevelDomains) +
                                  caches.l2 * static_cast<size_t>(threads);
            const size_t total = std::max(2 * cached, 64 * kMiB);
            plan.bufferBytes = total / 2 / static_cast<size_t>(threads);
            break;
        }
    }
    // A buffer holds at least one move; a move is at most half a buffer where it can be.
    plan.bufferBytes = RoundDown(plan.bufferBytes, kPage);
    plan.block = std::min(plan.block, std::max(kPage, plan.bufferBytes / 2));
    plan.block = RoundDown(plan.block, kPage);
    plan.bufferBytes = RoundDown(std::max(plan.bufferBytes, plan.block), plan.block);
    return plan;
}

}  // namespace ostrel::scaling

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The working-set levels of the scaling measurement and what each thread moves in one.
#include <cstddef>
#include <optional>
#include <string_view>

namespace ostrel::scaling {

enum class Level { L1, L2, LLC, DRAM };
inline constexpr Level kLevels[] = {Level::L1, Level::L2, Level::LLC, Level::DRAM};

std::string_view LevelName(Level level);
std::optional<Level> LevelNamed(std::string_view name);

// Bytes; 0 when not known.
struct CacheSizes {
    size_t l1Data = 0;
    size_t l2 = 0;
    size_t lastLevel = 0;  // one last-level cache (one domain)
    int lastLevelDomains = 1;
};

// The host's caches as CPUID reports them, and the number of last-level domains of the
// allowed processors.
CacheSizes HostCacheSizes();

// One thread's share: a source and a destination buffer of bufferBytes each, walked in
// moves of block bytes (bufferBytes a multiple of block).
struct LevelPlan {
    size_t bufferBytes = 0;
    size_t block = 0;
};

// L1 and L2: half the cache per thread (source and destination together), moves of
// 4 KiB and 64 KiB. LLC: half a last-level cache shared by the threads of the busiest
// domain, moves of 1 MiB or the buffer's half, whichever is smaller. DRAM: twice every
// last-level cache and the threads' L2 caches together, at least 64 MiB, shared by all
// threads, moves of 1 MiB.
// threadsPerDomain: how many of the threads share the busiest last-level cache.
LevelPlan PlanLevel(Level level, int threads, int threadsPerDomain, const CacheSizes& caches);

}  // namespace ostrel::scaling

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The processor caches as the kernel describes them (sysfs), every level.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {

struct SystemCache {
    std::string type;  // "Data", "Instruction" or "Unified"
    int level = 0;
    int64_t sizeBytes = 0;
    int numSharing = 0;  // logical processors sharing it
};

inline const std::filesystem::path kProcessor0Caches = "/sys/devices/system/cpu/cpu0/cache";

// The caches of processor 0, in the kernel's order (index0, index1, ...); an entry
// the kernel describes incompletely is left out; empty where there is no such folder.
std::vector<SystemCache> SystemCaches(const std::filesystem::path& folder = kProcessor0Caches);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The working-set levels: the size of the buffer a call sequence moves within.
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::workload {

struct Level {
    std::string name;  // L1, L2, LLC, DRAM
    int64_t bytes = 0;
};

inline constexpr int64_t kMinDramBytes = int64_t{64} << 20;

// L1 data, L2 and last-level cache as given (kilobytes, 0 when unknown: then 32 KiB,
// 256 KiB and the L2 respectively), DRAM twice the last level and at least kMinDramBytes.
std::vector<Level> LevelsOf(int64_t l1DataKB, int64_t l2KB, int64_t l3KB);
// The levels of this machine's caches: as the processor identification found them, the
// kernel's figures where it found none.
std::vector<Level> HostLevels();

// "L1", "L2", "LLC", "DRAM".
const std::vector<std::string>& LevelNames();

}  // namespace ostrel::workload

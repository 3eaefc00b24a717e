// SPDX-License-Identifier: Apache-2.0
#include "workload/levels.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "sysinfo/cpu_info.h"

namespace ostrel::workload {

// Works out a size in bytes for each memory level from the processor's cache sizes. HostLevels
// takes the identified sizes, looks up a missing one in the kernel's cache files and passes them
// to LevelsOf, which replaces what is still unknown: 32 KB for L1, 256 KB for L2 and the L2 size
// for LLC.
std::vector<Level> LevelsOf(int64_t l1DataKB, int64_t l2KB, int64_t l3KB) {
    const int64_t l1 = (l1DataKB > 0 ? l1DataKB : 32) * 1024;
    const int64_t l2 = (l2KB > 0 ? l2KB : 256) * 1024;
    const int64_t llc = l3KB > 0 ? l3KB * 1024 : l2;
    // An L3 of 32768 KB gives an LLC of 33554432 bytes and a DRAM size of 67108864, or
    // kMinDramBytes if that is larger.
    return {{"L1", l1}, {"L2", l2}, {"LLC", llc}, {"DRAM", std::max(2 * llc, kMinDramBytes)}};
}

namespace {

// The kernel's view of a cache of processor 0 ("32768K"), in kilobytes; 0 when unknown.
// Some processors report no last-level cache through the leaves the identification reads.
int64_t KernelCacheKB(int level) {
    for (int index = 0; index < 16; ++index) {
        const std::string folder =
            "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
        std::ifstream levelFile(folder + "level"), typeFile(folder + "type"), sizeFile(folder + "size");
        int found = 0;
        std::string type, size;
        if (!(levelFile >> found)) return 0;
        if (found != level || !(typeFile >> type) || type == "Instruction" || !(sizeFile >> size))
            continue;
        try {
            // stoll stops at the suffix: "32768K" gives 32768, and "2M" gives 2, returned as 2048.
            const int64_t value = std::stoll(size);
            return size.ends_with("M") ? value * 1024 : value;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

std::vector<Level> HostLevels() {
    const CpuInfo& cpu = HostCpu();
    const auto known = [](int64_t identified, int level) {
        return identified > 0 ? identified : KernelCacheKB(level);
    };
    return LevelsOf(known(cpu.L1DataKB, 1), known(cpu.L2KB, 2), known(cpu.L3KB, 3));
}

const std::vector<std::string>& LevelNames() {
    static const std::vector<std::string> names = {"L1", "L2", "LLC", "DRAM"};
    return names;
}

}  // namespace ostrel::workload

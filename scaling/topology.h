// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where each logical processor sits: its core, its package and the last-level cache it
// shares, as the kernel reports them, and the order in which many threads are best
// spread over them.
#include <string>
#include <vector>

namespace ostrel::scaling {

struct ProcessorPlace {
    int processor = 0;
    int package = 0;
    int core = 0;       // within the package
    int cacheDomain = 0;  // the lowest processor sharing its last-level cache
    int siblingRank = 0;  // 0 for a core's first hardware thread, 1 for its second, ...
};

// The places of processors (the allowed ones, say) from the kernel's topology folders
// under sysRoot. A processor whose files are missing counts as a core of its own in a
// domain of its own.
std::vector<ProcessorPlace> ReadPlaces(const std::vector<int>& processors,
                                       const std::string& sysRoot = "/sys/devices/system/cpu");

// The processors in the order threads take them: every core's first hardware thread
// before any second one, and within each round the last-level cache domains taken in
// turn, so that n threads share as few caches and cores as n allows.
std::vector<int> SpreadOrder(const std::vector<ProcessorPlace>& places);

}  // namespace ostrel::scaling

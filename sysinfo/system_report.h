// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string>
#include <vector>

#include "platform/system_caches.h"

namespace ostrel {

// The caches as the kernel describes them, for the line of their own beside the
// processor's record: "L1 data 48 KB, L1 instruction 32 KB, L2 1024 KB, L3 32768 KB
// (shared by 15)"; "none described" without any.
std::string KernelCachesText(const std::vector<SystemCache>& caches);

// What `ostrel --sysinfo` prints, one "Key: value" text per line, from the
// host processor information of start-up and the environment texts. Takes
// as long as the first CpuDescriptionText; raises what that and
// OsVersionText raise.
std::vector<std::string> SystemInformationLines();

}  // namespace ostrel

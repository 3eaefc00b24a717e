// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <filesystem>

namespace ostrel {

inline const std::filesystem::path kProcessorsFolder = "/sys/devices/system/cpu";

// Whether the clock of any processor may change under a benchmark: a frequency
// governor (cpuN/cpufreq/scaling_governor) other than "performance". False where the
// kernel reports no governor (a virtual machine, a fixed clock).
bool FrequencyScalingEnabled(const std::filesystem::path& folder = kProcessorsFolder);

}  // namespace ostrel

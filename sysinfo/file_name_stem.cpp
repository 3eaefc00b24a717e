// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/file_name_stem.h"

namespace ostrel {

// Builds the log name stem from the class, adding vendor, family and model for generic classes.
std::string FileNameStem(const CpuInfo& cpu, CpuTarget target) {
    std::string stem(TargetName(target));
    // Relies on CpuTarget's order: enumerators after Blended_SSE2 return the bare class.
    if (target > CpuTarget::Blended_SSE2) return stem;
    return stem + "_" + std::string(VendorName(cpu.Vendor)) + "_F" + std::to_string(cpu.Family) +
           "_M" + std::to_string(cpu.Model);
}

std::string FileNameStem() {
    return FileNameStem(HostCpu(), HostTarget());
}

}  // namespace ostrel

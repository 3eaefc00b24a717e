// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string>

#include "sysinfo/cpu_info.h"

namespace ostrel {

// The part of the log file names that says which processor class a run was
// made on: the class alone for the named processor models ("Yonah"), the
// class, vendor, family and model for the generic ones
// ("Blended_SSE2_Intel_F6_M15").
std::string FileNameStem(const CpuInfo& cpu, CpuTarget target);
std::string FileNameStem();  // of HostCpu and HostTarget

}  // namespace ostrel

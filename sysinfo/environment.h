// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts that describe the build and the machine in the window caption,
// the log file names and the log headers. Each is built anew on every call.
#include <string>

#include "platform/os_version.h"
#include "sysinfo/cpu_info.h"

namespace ostrel {

// The compiler that built the program and its version, e.g. "GCC 12.2.0".
std::string CompilerText();

// "R- Q- O+".
std::string BuildSettingsText();

// "major.minor.release" of the running program's own file version, "0.0.0"
// when it carries none. Never fails.
std::string ProgramVersionText();

// The system's name and version, e.g.
// "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64". Raises OsError
// when the system cannot tell its version.
std::string OsVersionText();
std::string OsVersionText(const OsVersion& version);

// The vendor's display name and the SIMD extensions, e.g. "Intel MMX SSE SSE2 SSE3".
std::string CpuFeatureText();
std::string CpuFeatureText(const CpuInfo& cpu);

}  // namespace ostrel

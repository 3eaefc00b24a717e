// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/environment.h"

#include "platform/file_version.h"

namespace ostrel {

// Builds the descriptive texts from compiler macros, the executable's file version, the operating
// system's version and the processor record. The overloads without parameters fetch the host's
// data and pass it to the ones that format it.
std::string CompilerText() {
#if defined(__clang__)
    return "Clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) +
           "." + std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
           std::to_string(__GNUC_PATCHLEVEL__);
#else
#error "CompilerText does not know this compiler"
#endif
}

std::string BuildSettingsText() {
    return "R- Q- O+";
}

std::string ProgramVersionText() {
    const FileVersion version = ReadFileVersion(kOwnExecutable);
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.release);
}

std::string OsVersionText() {
    return OsVersionText(QueryOsVersion());
}

// The name comes first, the numeric version in parentheses, then rest after a space, which stays
// even when rest is empty.
std::string OsVersionText(const OsVersion& version) {
    return version.name + " (Linux." + std::to_string(version.major) + "." +
           std::to_string(version.minor) + "." + std::to_string(version.patch) + ") " +
           version.rest;
}

// Before IdentifyHostCpu has run, the record is zero and the text is just "Unknown".
std::string CpuFeatureText() {
    return CpuFeatureText(HostCpu());
}

std::string CpuFeatureText(const CpuInfo& cpu) {
    std::string text(VendorName(cpu.Vendor));
    // Each flag is tested by itself, so no extension is inferred from a higher one.
    if (cpu.Features.Has(CpuFeature::Mmx)) text += " MMX";
    if (cpu.Features.Has(CpuFeature::Sse)) text += " SSE";
    if (cpu.Features.Has(CpuFeature::Sse2)) text += " SSE2";
    if (cpu.Features.Has(CpuFeature::Sse3)) text += " SSE3";
    return text;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/system_report.h"

#include <cstdio>

#include "sysinfo/cpu_description.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/environment.h"
#include "sysinfo/file_name_stem.h"

namespace ostrel {

namespace {

// Formats the system report as "Key: value" lines, taking processor data from the start-up record
// and the other texts from their own functions. InitSystemInformation must run first, or the
// processor fields show their zero defaults. The signature is printed as eight hexadecimal digits,
// so 0x6F2 becomes "000006F2".
std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A size that is not known is still printed, as "0 KB".
std::string CachesText(const CpuInfo& cpu) {
    return "L1 code " + std::to_string(cpu.L1CodeKB) + " KB, L1 data " +
           std::to_string(cpu.L1DataKB) + " KB, L2 " + std::to_string(cpu.L2KB) + " KB, L3 " +
           std::to_string(cpu.L3KB) + " KB";
}

}  // namespace

std::string KernelCachesText(const std::vector<SystemCache>& caches) {
    std::string text;
    for (const SystemCache& cache : caches) {
        if (!text.empty()) text += ", ";
        text += 'L';
        text += std::to_string(cache.level);
        // Any type other than these two leaves only the level, as in "L2 1024 KB".
        if (cache.type == "Data") text += " data";
        if (cache.type == "Instruction") text += " instruction";
        // Whole kilobytes, rounded down: 1048576 bytes give 1024 KB.
        text += " " + std::to_string(cache.sizeBytes / 1024) + " KB";
        if (cache.numSharing > 1) text += " (shared by " + std::to_string(cache.numSharing) + ")";
    }
    return text.empty() ? "none described" : text;
}

std::vector<std::string> SystemInformationLines() {
    const CpuInfo& cpu = HostCpu();
    // The texts are built in the order listed; if one of them throws, the caller gets no lines at
    // all.
    return {
        "Program: Ostrel " + ProgramVersionText(),
        "Compiler: " + CompilerText(),
        "Build settings: " + BuildSettingsText(),
        "OS: " + OsVersionText(),
        "CPU: " + CpuDescriptionText(),
        "Features: " + CpuFeatureText(),
        "Target: " + std::string(TargetName(HostTarget())),
        "Vendor: " + std::string(VendorName(cpu.Vendor)),
        "Signature: " + Hex8(cpu.Signature),
        "Family: " + std::to_string(cpu.Family),
        "Model: " + std::to_string(cpu.Model),
        "Caches: " + CachesText(cpu),
        "Kernel caches: " + KernelCachesText(SystemCaches()),
        "Log name stem: " + FileNameStem(),
    };
}

}  // namespace ostrel

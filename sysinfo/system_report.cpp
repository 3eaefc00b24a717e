/*
 * Gathers the host's processor record and the environment texts into one list of lines. HostCpu
 * and HostTarget supply the processor values, so the identification steps of start-up have to come
 * first. The list is built anew on each call, and an exception from one of the texts passes to the
 * caller without a partial list.
 */
#include "sysinfo/system_report.h"

#include <cstdio>

#include "sysinfo/cpu_description.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/environment.h"
#include "sysinfo/file_name_stem.h"

namespace ostrel {

namespace {

std::string Hex8(uint32_t value) {
    // Eight digits and the terminating null: 0x6F6 becomes "000006F6", and a 32-bit value never
    // needs more.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string CachesText(const CpuInfo& cpu) {
    return "L1 code " + std::to_string(cpu.L1CodeKB) + " KB, L1 data " +
           std::to_string(cpu.L1DataKB) + " KB, L2 " + std::to_string(cpu.L2KB) + " KB, L3 " +
           std::to_string(cpu.L3KB) + " KB";
}

}  // namespace

std::vector<std::string> SystemInformationLines() {
    const CpuInfo& cpu = HostCpu();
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
        "Log name stem: " + FileNameStem(),
    };
}

}  // namespace ostrel

#pragma once
// What start-up knows about the program and the machine, for the caption, the
// log file names and the log headers.
#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "app/run_log.h"

namespace ostrel {

struct HostTexts {
    std::string compilerText;        // CompilerText
    std::string buildSettingsText;   // BuildSettingsText
    std::string programVersionText;  // ProgramVersionText
    std::string targetName;          // TargetNames[HostTarget]
    std::string cpuFeatureText;      // CpuFeatureText
    std::string fileNameStem;        // FileNameStem
    std::string osVersionText;       // OsVersionText
    std::string cpuDescriptionText;  // CpuDescriptionText
    std::string programFileName;     // without directory
    uint32_t l2KB = 0;               // HostCpu.L2KB
};

inline constexpr const char* kDesignedCaption = "Ostrel 9.4.1";

// "%s   (%s with %s) (%s : %s)": designed caption, compiler, build settings,
// processor class, feature list.
std::string MainCaption(const HostTexts& host);

AppState MakeAppState(const HostTexts& host);

}  // namespace ostrel

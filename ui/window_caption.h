// SPDX-License-Identifier: Apache-2.0
#pragma once
// The main window's caption: the designed caption, the compiler and build
// settings, the processor class and its features.
#include <string>

namespace ostrel {

inline constexpr const char* kDesignedCaption = "Ostrel 9.4.1";

struct CaptionTexts {
    std::string compilerText;       // CompilerText
    std::string buildSettingsText;  // BuildSettingsText
    std::string targetName;         // TargetNames[HostTarget]
    std::string cpuFeatureText;     // CpuFeatureText
};

// "%s   (%s with %s) (%s : %s)", three blanks after the designed caption.
std::string MainCaption(const CaptionTexts& texts);

// Of this build and processor, once start-up has identified it.
CaptionTexts HostCaptionTexts();

}  // namespace ostrel

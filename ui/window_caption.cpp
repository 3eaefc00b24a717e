// SPDX-License-Identifier: Apache-2.0
#include "ui/window_caption.h"

#include "sysinfo/cpu_info.h"
#include "sysinfo/environment.h"

namespace ostrel {

// Formats the window caption from four texts passed in by the caller; HostCaptionTexts supplies
// those of the running build and processor, so formatting stays apart from detection.
std::string MainCaption(const CaptionTexts& texts) {
    return std::string(kDesignedCaption) + "   (" + texts.compilerText + " with " +
           texts.buildSettingsText + ") (" + texts.targetName + " : " + texts.cpuFeatureText + ")";
}

CaptionTexts HostCaptionTexts() {
    return {CompilerText(), BuildSettingsText(), std::string(TargetName(HostTarget())),
            CpuFeatureText()};
}

}  // namespace ostrel

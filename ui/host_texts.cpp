/*
 * Joins the host's build and processor texts into the main window's caption, and unpacks the same
 * HostTexts into the single arguments of another MakeAppState overload.
 */
#include "ui/host_texts.h"

namespace ostrel {

std::string MainCaption(const HostTexts& host) {
    return std::string(kDesignedCaption) + "   (" + host.compilerText + " with " +
           host.buildSettingsText + ") (" + host.targetName + " : " + host.cpuFeatureText + ")";
}

AppState MakeAppState(const HostTexts& host) {
    // The environment's texts are passed by position, so their order matters.
    return MakeAppState(host.fileNameStem, host.programVersionText, host.l2KB,
                        LogEnvironment{host.programFileName, host.programVersionText,
                                       host.buildSettingsText, host.osVersionText,
                                       host.cpuDescriptionText, host.cpuFeatureText});
}

}  // namespace ostrel

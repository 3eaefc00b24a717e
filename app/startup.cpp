// SPDX-License-Identifier: Apache-2.0
#include "app/startup.h"

#include "candidates/kyr/kyr_family.h"
#include "candidates/zep/zep_family.h"
#include "platform/program_path.h"
#include "platform/x87.h"
#include "sysinfo/cpu_description.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/environment.h"
#include "sysinfo/file_name_stem.h"
#include "sysinfo/system_information.h"
#include "sysinfo/zep_cpu_info.h"

namespace ostrel {

// Readies the processor facts, then the two move families whose limits depend on the L2 size, and
// bundles host facts for logs and window. Each family takes L2KB from its own source.
void InitializeModules() {
    InitSystemInformation();
    zep::InitZepFamily(CopyZepCpuInfo().L2KB);
    kyr::InitKyrFamily(HostCpu().L2KB);
}

void StartProgram() {
    InitProcessFpu();
    InitializeModules();
}

LogEnvironment HostLogEnvironment() {
    // The order must match LogEnvironment's fields. CpuDescriptionText is passed uncalled; the
    // other texts are computed here.
    return {ProgramFileName(), ProgramVersionText(), BuildSettingsText(),
            OsVersionText(),   DeferredText(CpuDescriptionText), CpuFeatureText()};
}

AppState HostAppState() {
    return MakeAppState(FileNameStem(), ProgramVersionText(), HostCpu().L2KB, HostLogEnvironment());
}

}  // namespace ostrel

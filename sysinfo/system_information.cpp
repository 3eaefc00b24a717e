// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/system_information.h"

#include "sysinfo/cpu_info.h"
#include "sysinfo/zep_cpu_info.h"

namespace ostrel {

// Fills the host record, derives its class, then identifies the processor again for ZEP.
void InitSystemInformation() {
    IdentifyHostCpu();
    ClassifyHostCpu();
    IdentifyZepCpu();
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/zep_cpu_info.h"

namespace ostrel {

namespace {
// Holds the ZEP family's own processor record, which IdentifyZepCpu fills and CopyZepCpuInfo
// returns by value.
ZepCpuInfo zepCpuInfo;
}  // namespace

ZepCpuInfo ToZepCpuInfo(const CpuInfo& cpu) {
    // Initialised by position, so this order must follow ZepCpuInfo's fields.
    return {cpu.Vendor,   cpu.Signature, cpu.Family, cpu.Model,   cpu.L1CodeKB,
            cpu.L1DataKB, cpu.L2KB,      cpu.L3KB,   cpu.Features};
}

void IdentifyZepCpu() {
    zepCpuInfo = ToZepCpuInfo(IdentifyCpu(HostProcessor()));
}

ZepCpuInfo CopyZepCpuInfo() {
    return zepCpuInfo;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The second identification module, private to the ZEP family: the same
// identification into a record of its own, which has no processor class.
#include <cstdint>

#include "sysinfo/cpu_info.h"

namespace ostrel {

// The fields of CpuInfo in the same order, without BaseModel.
struct ZepCpuInfo {
    CpuVendor Vendor = CpuVendor::Unknown;
    uint32_t Signature = 0;
    uint8_t Family = 0;
    uint8_t Model = 0;
    uint16_t L1CodeKB = 0;
    uint16_t L1DataKB = 0;
    uint16_t L2KB = 0;
    uint16_t L3KB = 0;
    CpuFeatures Features;
    bool operator==(const ZepCpuInfo&) const = default;
};

ZepCpuInfo ToZepCpuInfo(const CpuInfo& cpu);

// Start-up step of the module, after ClassifyHostCpu: identifies the host
// processor into the module's record.
void IdentifyZepCpu();

// A copy of the record; zero until IdentifyZepCpu has run.
ZepCpuInfo CopyZepCpuInfo();

}  // namespace ostrel

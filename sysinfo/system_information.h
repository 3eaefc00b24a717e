// SPDX-License-Identifier: Apache-2.0
#pragma once

namespace ostrel {

// The first two steps of the program's start-up, before anything reads the
// processor information: processor identification and classification
// (HostCpu, HostTarget), then the ZEP family's own identification
// (CopyZepCpuInfo). The later steps (the ZEP and KYR families' tuning values)
// follow it. Call once, from main().
void InitSystemInformation();

}  // namespace ostrel

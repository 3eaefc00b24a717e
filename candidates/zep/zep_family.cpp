// SPDX-License-Identifier: Apache-2.0
#include "candidates/zep/zep_family.h"

namespace ostrel::zep {

uint32_t ZEPCacheSizeBytes = 0;

// The largest l2KB, 65535, gives 67107840 bytes, well within 32 bits.
void InitZepFamily(uint16_t l2KB) { ZEPCacheSizeBytes = uint32_t{l2KB} * 1024; }

}  // namespace ostrel::zep

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Start-up state of the ZEP family.
#include <cstdint>

namespace ostrel::zep {

// The L2 cache size in bytes: Move_ZEP_SSE2_3 stores non-temporally from here
// upwards. Zero until InitZepFamily runs, and zero when the L2 size is unknown.
// Written only by InitZepFamily.
extern uint32_t ZEPCacheSizeBytes;

// The family's start-up: takes the L2 size in KB from the family's processor
// record (0 when not determined). Runs once, before any candidate is called.
void InitZepFamily(uint16_t l2KB);

}  // namespace ostrel::zep

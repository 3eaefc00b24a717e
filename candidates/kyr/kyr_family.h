// SPDX-License-Identifier: Apache-2.0
#pragma once
// Start-up of the KYR candidate family.
#include <cstddef>
#include <cstdint>

namespace ostrel::kyr {

// Sets NonTemporalLimit to half the L2 cache: l2KB * 512 bytes, 0 when the L2
// size is unknown. Runs once at start-up, after the processor is identified.
void InitKyrFamily(uint32_t l2KB);

// Forward block moves whose 128-byte block part is larger than this store
// around the cache. 0 until InitKyrFamily runs.
size_t NonTemporalLimit();

}  // namespace ostrel::kyr

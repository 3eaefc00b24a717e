// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>

namespace ostrel {

// Blocks the calling thread for at least the given time; signals do not cut it short.
void SleepMilliseconds(uint32_t milliseconds);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>

namespace ostrel {

// The high-resolution counter: CLOCK_MONOTONIC_RAW in nanoseconds.
inline constexpr int64_t kCounterFrequency = 1'000'000'000;

// False when the clock cannot be read.
bool QueryCounterFrequency(int64_t& frequency);
bool QueryCounter(int64_t& count);

}  // namespace ostrel

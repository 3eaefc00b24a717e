// SPDX-License-Identifier: Apache-2.0
#include "platform/counter.h"

#include <time.h>

namespace ostrel {

// Reads the raw monotonic clock as a single nanosecond count; clock_getres only probes the clock,
// as the frequency is fixed.
bool QueryCounterFrequency(int64_t& frequency) {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC_RAW, &resolution) != 0) return false;
    frequency = kCounterFrequency;
    return true;
}

bool QueryCounter(int64_t& count) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0) return false;
    // 2 s and 5 ns give 2'000'000'005.
    count = int64_t{now.tv_sec} * kCounterFrequency + now.tv_nsec;
    return true;
}

}  // namespace ostrel

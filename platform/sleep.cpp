// SPDX-License-Identifier: Apache-2.0
#include "platform/sleep.h"

#include <cerrno>
#include <ctime>

namespace ostrel {

// Splits 1500 into 1 s and 500,000,000 ns; after a signal, nanosleep has stored the rest, which is
// slept next.
void SleepMilliseconds(uint32_t milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1'000'000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace ostrel

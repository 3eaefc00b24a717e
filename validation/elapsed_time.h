// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <chrono>
#include <string>

namespace ostrel {

// A run time as RunTimeEdit shows it: the elapsed time as a time of day in the
// user's long time format ("0:00:05", or "12:00:05 AM" in en_US); wraps at 24 hours.
std::string ElapsedTimeText(std::chrono::seconds elapsed);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's locale (LANG / LC_*), read without changing the process's C locale.
#include <ctime>
#include <string>

namespace ostrel {

// The user's short date format, e.g. "12/22/2026" (en_US) or "22.12.2026" (de_DE).
std::string ShortDateText(std::time_t when);
// The user's long time format, e.g. "10:33:47 AM" (en_US) or "10:33:47" (de_DE).
std::string LongTimeText(std::time_t when);
// The decimal separator of the user's numbers, whole: "." or "," or a
// character of several bytes such as U+066B.
std::string DecimalSeparator();

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "validation/elapsed_time.h"

#include <ctime>

#include "platform/locale_text.h"

namespace ostrel {

std::string ElapsedTimeText(std::chrono::seconds elapsed) {
    const long long total = elapsed.count() % 86'400;
    // That time of day on a date without a daylight-saving change, so that the
    // local-time formatter shows exactly these hours, minutes and seconds.
    std::tm day{};
    day.tm_year = 100;
    day.tm_mon = 0;
    day.tm_mday = 3;
    day.tm_hour = static_cast<int>(total / 3600);
    day.tm_min = static_cast<int>(total / 60 % 60);
    day.tm_sec = static_cast<int>(total % 60);
    day.tm_isdst = -1;
    return LongTimeText(std::mktime(&day));
}

}  // namespace ostrel

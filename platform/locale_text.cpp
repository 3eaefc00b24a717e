// SPDX-License-Identifier: Apache-2.0
#include "platform/locale_text.h"

#include <langinfo.h>
#include <locale.h>

namespace ostrel {

namespace {

// The environment's locale, or the C locale when the environment names none that exists.
locale_t UserLocale() {
    // Built once, at the first use, and kept for the rest of the run, so later changes to the
    // environment have no effect.
    static const locale_t user = [] {
        locale_t loc = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
        if (loc == static_cast<locale_t>(0))
            loc = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        return loc;
    }();
    return user;
}

// The pattern and the names filled into it come from the same locale object, while the time zone
// is the process's local one.
std::string Format(std::time_t when, nl_item item) {
    std::tm local{};
    localtime_r(&when, &local);
    const char* format = nl_langinfo_l(item, UserLocale());
    char text[128];
    // strftime_l returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // string is built from the length alone.
    const size_t length = strftime_l(text, sizeof text, format, &local, UserLocale());
    return std::string(text, length);
}

}  // namespace

std::string ShortDateText(std::time_t when) { return Format(when, D_FMT); }

std::string LongTimeText(std::time_t when) { return Format(when, T_FMT); }

std::string DecimalSeparator() {
    const char* radix = nl_langinfo_l(RADIXCHAR, UserLocale());
    return radix != nullptr && radix[0] != '\0' ? radix : ".";
}

}  // namespace ostrel

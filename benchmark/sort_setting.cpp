// SPDX-License-Identifier: Apache-2.0
#include "benchmark/sort_setting.h"

#include <algorithm>

#include "platform/ini.h"

namespace ostrel {

namespace {
// Keeps the chosen sort column in a profile file under one section and key, limiting the value on
// reading only, so an out-of-range number is stored as given but comes back as -1 or 5.
constexpr const char* kSection = "Options";
constexpr const char* kKey = "SortReportByRadioGroup";
constexpr int kDefaultSortReportBy = 5;
}  // namespace

int ReadSortReportBy(const std::string& fileName) {
    return std::clamp(ReadProfileInteger(fileName, kSection, kKey, kDefaultSortReportBy), -1,
                      kSortItemCount - 1);
}

void WriteSortReportBy(const std::string& fileName, int itemIndex) {
    WriteProfileInteger(fileName, kSection, kKey, itemIndex);
}

}  // namespace ostrel

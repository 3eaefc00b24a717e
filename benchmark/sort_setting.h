// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report's sort column as the settings file keeps it.
#include <iterator>
#include <string>

namespace ostrel {

// The settings file; a bare name, placed in the profile directory (platform/ini).
inline constexpr const char* OptionsFileName = "MoveIni.ini";

// The item texts of the "Sort Report By" group, in item order.
inline constexpr const char* kSortItems[] = {"Subbenchmark 1", "Subbenchmark 2", "Subbenchmark 3",
                                             "Subbenchmark 4", "Subbenchmark 5", "Benchmark"};
inline constexpr int kSortItemCount = static_cast<int>(std::size(kSortItems));

// The value kept in the settings file, brought into the radio group's range:
// below -1 gives -1 (nothing selected), above 5 gives 5; default 5 ("Benchmark").
int ReadSortReportBy(const std::string& fileName);
void WriteSortReportBy(const std::string& fileName, int itemIndex);

}  // namespace ostrel

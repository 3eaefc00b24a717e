// SPDX-License-Identifier: Apache-2.0
#pragma once
// Orders the report page by one numeric column of the benchmark lines, largest first.
#include <string>
#include <string_view>

#include "app/main_view.h"
#include "platform/locale_text.h"

namespace ostrel {

// sortReportByIndex is the item index of the options window's "Sort Report By" group:
// 0 to 4 the sub-benchmarks, 5 the sum; any other index (nothing selected) does
// nothing, and so does a page of fewer than 2 lines.
void SortReport(MainView& view, int sortReportByIndex,
                std::string_view decimalSeparator = DecimalSeparator());

// A stable bubble sort of the report lines by column 1 to 5 (fields 3 to 7) or 6 (the
// text after the last tab); each comparison reads both lines afresh.
void SortReportByColumn(MainView& view, int column,
                        std::string_view decimalSeparator = DecimalSeparator());

// The 1-based position of the n-th occurrence of c in text, or -1 when there are fewer.
int FindNthChar(const std::string& text, char c, int n);

// The key of a line: its column parsed as a decimal number with the given separator,
// 0 when the field is missing or is not a number.
double SortKey(const std::string& line, int column, std::string_view decimalSeparator);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Texts in aligned columns for the terminal.
#include <string>
#include <vector>

namespace ostrel {

struct TableLayout {
    size_t firstGap = 2;        // blanks after the first column
    size_t gap = 3;             // blanks between the others
    bool rightAligned = false;  // the columns after the first (numbers)
};

// Each column as wide as its widest text (in terminal columns); no trailing blanks.
std::vector<std::string> TextTable(const std::vector<std::vector<std::string>>& rows,
                                   const TableLayout& layout = {});

}  // namespace ostrel

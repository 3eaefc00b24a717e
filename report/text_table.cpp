// SPDX-License-Identifier: Apache-2.0
#include "report/text_table.h"

#include <algorithm>

#include "platform/escaped_text.h"

namespace ostrel {

// Lays out cells in two passes: the first finds the widest cell of each column, the second pads
// the cells to that width and joins them with gaps. Rows may differ in length.
std::vector<std::string> TextTable(const std::vector<std::vector<std::string>>& rows,
                                   const TableLayout& layout) {
    std::vector<size_t> widths;
    for (const auto& row : rows)
        for (size_t column = 0; column < row.size(); ++column) {
            if (widths.size() <= column) widths.push_back(0);
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
        }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string text;
        for (size_t column = 0; column < row.size(); ++column) {
            if (column > 0) text.append(column == 1 ? layout.firstGap : layout.gap, ' ');
            // Measured with DisplayWidth as in the first pass, so the unsigned difference cannot
            // go below 0.
            const std::string fill(widths[column] - DisplayWidth(row[column]), ' ');
            text += column > 0 && layout.rightAligned ? fill + row[column] : row[column] + fill;
        }
        // In a line of blanks nothing is found; npos + 1 wraps to 0 and the whole line is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        lines.push_back(std::move(text));
    }
    return lines;
}

}  // namespace ostrel

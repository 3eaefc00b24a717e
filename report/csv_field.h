// SPDX-License-Identifier: Apache-2.0
#pragma once
// One field of a CSV file (RFC 4180): in quotes when it holds a separator, a quote or
// a line end. A text a spreadsheet would take for a formula (it starts with =, +, -,
// @, a tab or a carriage return and is no number) gets a leading apostrophe, so that
// a candidate's name never runs as one.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

std::string CsvField(std::string_view text);

// One row of a CSV table, each field as CsvField has it, then the line end.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, std::string_view lineEnd = "\r\n");

}  // namespace ostrel

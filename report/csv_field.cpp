// SPDX-License-Identifier: Apache-2.0
#include "report/csv_field.h"

namespace ostrel {

namespace {

// Digits with an optional sign, point and exponent ("-12.5", "1e-05"); "-inf",
// "-nan" and hexadecimal forms are texts.
bool IsNumber(std::string_view text) {
    // i is the one position that all steps share; digits moves it past a run of digits and returns
    // how many there were.
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t count = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        count += digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "-" and "." do not.
    if (count == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    // Any rest makes it a text: "-12abc" stops at the a.
    return i == text.size();
}

bool LooksLikeAFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !IsNumber(text);
}

}  // namespace

// The apostrophe is added before the quoting, so it ends up inside the quotes: =A,"b" becomes
// "'=A,""b""".
std::string CsvField(std::string_view text) {
    std::string field = LooksLikeAFormula(text) ? "'" + std::string(text) : std::string(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Appends to out without clearing it, so a table grows row by row.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, std::string_view lineEnd) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += CsvField(fields[i]);
    }
    out += lineEnd;
}

}  // namespace ostrel

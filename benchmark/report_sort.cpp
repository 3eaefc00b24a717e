// SPDX-License-Identifier: Apache-2.0
#include "benchmark/report_sort.h"

#include <algorithm>
#include <charconv>

namespace ostrel {

namespace {

// Sorts the report in place on the page, exchanging neighbouring lines until a pass changes
// nothing. SortReport turns the option index into a column, and SortReportByColumn compares keys
// from SortKey, which cuts out a field with KeyText and reads it with ParseDecimal. Lines without
// a readable number, such as those of failed runs, count as 0 and sink below positive results.
constexpr int kSumColumn = 6;

std::string KeyText(const std::string& line, int column) {
    if (column == kSumColumn) {
        const size_t lastTab = line.rfind('\t');
        return lastTab == std::string::npos ? line : line.substr(lastTab + 1);
    }
    // Column 1 starts after the second tab, past the name and the address digit.
    const int p = FindNthChar(line, '\t', column + 1);
    const int q = FindNthChar(line, '\t', column + 2);
    if (p == -1 || q == -1) return {};
    // q is one past the closing tab, hence the extra 1. In "A, tab, 0, tab, 350, tab, 1600" p is 4
    // and q is 8, giving the 3 characters "350".
    return line.substr(static_cast<size_t>(p), static_cast<size_t>(q - p - 1));
}

// A decimal number in the user's notation: sign, digits, separator, exponent; nothing else.
double ParseDecimal(std::string_view notation, std::string_view decimalSeparator) {
    std::string text;
    for (size_t i = 0; i < notation.size();) {
        // Compared as a string because a separator may take several bytes. With a comma as
        // separator, "1.5" is refused and counts as 0.
        if (!decimalSeparator.empty() && notation.substr(i).starts_with(decimalSeparator)) {
            text += '.';
            i += decimalSeparator.size();
            continue;
        }
        const char c = notation[i++];
        // Also keeps out "inf" and "nan", which from_chars would accept.
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E')) return 0;
        text += c;
    }
    if (text.empty()) return 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no leading plus, so it is skipped here; without the second test "+-5" would
    // pass as -5.
    if (*first == '+' && ++first != last && *first == '-') return 0;  // one sign only
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Leftover characters make the text invalid: "12-3" gives 0, not 12.
    return error == std::errc() && end == last ? value : 0;
}

}  // namespace

int FindNthChar(const std::string& text, char c, int n) {
    int found = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == c && ++found == n) return static_cast<int>(i) + 1;
    return -1;
}

double SortKey(const std::string& line, int column, std::string_view decimalSeparator) {
    return ParseDecimal(KeyText(line, column), decimalSeparator);
}

void SortReportByColumn(MainView& view, int column, std::string_view decimalSeparator) {
    bool swapped;
    do {
        swapped = false;
        const int lines = view.ReportLineCount();
        for (int i = 0; i + 1 < lines; ++i) {
            const double a = SortKey(view.ReportLine(i), column, decimalSeparator);
            const double b = SortKey(view.ReportLine(i + 1), column, decimalSeparator);
            // Strictly greater keeps equal lines in order and lets the loop end; with >= two equal
            // lines would be exchanged forever.
            if (b > a) {
                view.ExchangeReportLines(i, i + 1);
                swapped = true;
            }
        }
    } while (swapped);
}

void SortReport(MainView& view, int sortReportByIndex, std::string_view decimalSeparator) {
    if (view.ReportLineCount() < 2) return;
    if (sortReportByIndex >= 0 && sortReportByIndex <= 5)
        SortReportByColumn(view, sortReportByIndex + 1, decimalSeparator);
}

}  // namespace ostrel

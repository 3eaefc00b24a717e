// SPDX-License-Identifier: Apache-2.0
#include "workload/mix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "report/input_file.h"

namespace ostrel::workload {

namespace {

// Turns a CSV of values and probabilities into a table sorted by value whose weights add up to 1.
// ReadMixFile names the mix and hands its sizes to ReadDistribution, which looks at the kind of
// file and its line count before splitting anything, then at the header, the rows in turn and last
// the table as a whole. The first problem ends the read with false, and the caller's table is
// written only after the last check has passed.
bool WholeNumber(std::string_view text, int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// from_chars also reads "inf" and "nan", so finiteness is tested apart; the end test refuses
// trailing characters, as in "0.5x".
bool Decimal(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

// The views point into line's own characters and last no longer than they do. There is one field
// more than commas: "8,0.5," gives three, the last one empty.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// No division at the end, since the weights already add up to 1; without sizes the mean is 0.
double SizeMix::MeanSize() const {
    double mean = 0;
    for (const Weighted& size : sizes) mean += static_cast<double>(size.value) * size.probability;
    return mean;
}

bool ReadDistribution(const std::string& path, const std::string& valueColumn,
                      std::vector<Weighted>& out, std::vector<Diagnostic>& diagnostics) {
    const auto fail = [&](size_t line, std::string message) {
        diagnostics.push_back({path, line, std::move(message)});
        return false;
    };
    // A FIFO or a device would block the reader or never end.
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    if (!error && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory)
        return fail(0, "is not a regular file");
    const auto text = ReadInputFile(path, diagnostics);
    if (!text) return false;
    // Counts a last line without its newline too: "a\nb" has one newline and two lines. Done on
    // the raw text, so an overlong file is refused before a view is made for each line.
    const size_t lineCount =
        static_cast<size_t>(std::count(text->begin(), text->end(), '\n')) + (!text->empty() && text->back() != '\n');
    if (lineCount > kMaxMixRows + 1)
        return fail(0, "more than " + std::to_string(kMaxMixRows + 1) + " lines; not read");
    const std::vector<std::string_view> lines = SplitLines(*text, path, diagnostics);
    if (lines.empty()) return fail(0, "empty file");
    const std::vector<std::string_view> header = SplitFields(lines[0]);
    // A missing name gives header.size(), which the test below relies on.
    const auto column = [&](std::string_view name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t valueAt = column(valueColumn);
    const size_t probabilityAt = column("probability");
    if (valueAt == header.size() || probabilityAt == header.size())
        return fail(1, "the header names no '" + valueColumn + "' and 'probability' columns");
    if (lines.size() - 1 > kMaxMixRows)
        return fail(0, "more than " + std::to_string(kMaxMixRows) + " rows");

    std::vector<Weighted> rows;
    double total = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t line = i + 1;
        if (lines[i].empty()) return fail(line, "empty line");
        const std::vector<std::string_view> fields = SplitFields(lines[i]);
        if (fields.size() != header.size())
            return fail(line, std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                                  " where the header has " + std::to_string(header.size()));
        for (const std::string_view field : fields) {
            double ignored = 0;
            if (!Decimal(field, ignored)) return fail(line, "a field that is no number");
        }
        Weighted row;
        // The value must be written as a whole number: "16.0" passes Decimal above but not here.
        // The upper bound also keeps 4 * row.value far from overflow in the message below.
        if (!WholeNumber(fields[valueAt], row.value) || row.value < 0 || row.value > 0x7FFFFFFF)
            return fail(line, "the " + valueColumn + " is no whole number from 0 to 2147483647");
        // kMaxMixSize is 536870848, and 4 x 536870848 + 256 is exactly kMaxBufferBytes; one byte
        // more would not fit.
        if (row.value > kMaxMixSize)
            return fail(line, "the size " + std::to_string(row.value) + " needs a working set of " +
                                  std::to_string(4 * row.value + 256) + " bytes, more than " +
                                  std::to_string(kMaxBufferBytes));
        // A power of two shares no bit with the number below it: 16 & 15 is 0, 48 & 47 is 32. Zero
        // would pass that test, hence the lower bound.
        if (valueColumn == "alignment" &&
            (row.value < 1 || row.value > 64 || (row.value & (row.value - 1)) != 0))
            return fail(line, "the alignment is no power of two from 1 to 64");
        // Cannot fail here: the loop over the fields has already parsed this one.
        Decimal(fields[probabilityAt], row.probability);
        if (row.probability < 0) return fail(line, "a negative probability");
        total += row.probability;
        rows.push_back(row);
    }
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a].value < rows[b].value; });
    for (size_t i = 1; i < order.size(); ++i)
        if (rows[order[i]].value == rows[order[i - 1]].value)
            return fail(std::max(order[i], order[i - 1]) + 2,
                        "the " + valueColumn + " " + std::to_string(rows[order[i]].value) +
                            " is listed twice");
    // Also catches a file with a header and no rows, and finite weights whose sum overflows.
    if (!(total > 0) || !std::isfinite(total)) return fail(0, "no probability above 0");

    // Rows of probability 0 go only now, after counting as duplicates. Weights 2 and 6 become 0.25
    // and 0.75. The ascending order is what lets LargestSize take the last entry.
    out.clear();
    for (const size_t i : order)
        if (rows[i].probability > 0) out.push_back({rows[i].value, rows[i].probability / total});
    return true;
}

bool ReadMixFile(const std::string& path, SizeMix& mix, std::vector<Diagnostic>& diagnostics) {
    mix = {};
    mix.name = std::filesystem::path(path).stem().string();
    mix.file = path;
    return ReadDistribution(path, "size", mix.sizes, diagnostics);
}

}  // namespace ostrel::workload

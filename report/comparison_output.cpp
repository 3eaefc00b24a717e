// SPDX-License-Identifier: Apache-2.0
#include "report/comparison_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/escaped_text.h"
#include "report/csv_field.h"
#include "report/number_text.h"
#include "report/text_table.h"

namespace ostrel {

namespace {

using Status = ComparisonCell::Status;

using Json = nlohmann::ordered_json;  // keys in the order written

// A ratio too large for a double (a baseline near 0) is no missing one.
Json RatioJson(const std::optional<double>& ratio) {
    // An absent ratio becomes null and an infinite one the string "inf". The JSON library writes a
    // non-finite number as null, which would make the two look alike.
    if (!ratio) return nullptr;
    if (std::isinf(*ratio)) return "inf";
    return *ratio;
}

// Texts from the inputs are not trusted to be UTF-8; JSON can only carry UTF-8.
std::string Dumped(const Json& value) {
    // The indent of -1 keeps the value on one line, which the layout of ComparisonJsonText builds
    // on. The replace handler puts U+FFFD for invalid bytes; the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An empty text becomes "?", so that the header cell shows that the value is unknown.
std::string OrUnknown(const std::string& text) {
    return text.empty() ? "?" : EscapedText(text);
}

// Reads a clock with a point or a comma as decimal sign: "3600,5" gives 3600.5. The text is taken
// by value because the commas are replaced in it. from_chars does not depend on the locale.
std::optional<double> ClockNumber(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must take up the whole text. "3600 MHz" stops at the space and "1,234.5" at its
    // second point, so both give no number instead of a part of one.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Missing leaves the switch and shares the last return. With no default label, a compiler can warn
// when a new status is not handled here.
std::string StatusName(Status status) {
    switch (status) {
        case Status::Measured:
            return "measured";
        case Status::Failed:
            return "failed";
        case Status::Missing:
            break;
    }
    return "missing";
}

// Counts the width as displayed, not in bytes. The comparison comes before the subtraction because
// size_t would wrap for a text wider than width; such a text is returned uncut. "42" to width 4 on
// the right gives two spaces, then 42.
std::string Padded(const std::string& text, size_t width, bool right = false) {
    const size_t shown = DisplayWidth(text);
    const std::string fill(width > shown ? width - shown : 0, ' ');
    return right ? fill + text : text + fill;
}

// The cells of one run, as aligned texts: mark, sum, rank, ratio.
std::vector<std::string> ColumnCells(const Comparison& comparison, size_t run) {
    // The first pass finds the widest sum and rank of this run, the second writes the cells to
    // those widths. Failed and missing cells show no number and do not count. The extra 1 in
    // rankWidth is for the "#".
    size_t sumWidth = 0, rankWidth = 0;
    for (const auto& row : comparison.cells) {
        const ComparisonCell& cell = row[run];
        if (cell.status != Status::Measured) continue;
        sumWidth = std::max(sumWidth, FixedDecimals(cell.sum, 0).size());
        rankWidth = std::max(rankWidth, std::to_string(cell.rank).size() + 1);
    }
    std::vector<std::string> texts;
    for (const auto& row : comparison.cells) {
        const ComparisonCell& cell = row[run];
        // The mark takes two characters with or without the star, so the texts after it start in
        // the same column, "Failed" and "-" included.
        std::string text = cell.best ? "* " : "  ";
        if (cell.status == Status::Measured)
            text += Padded(FixedDecimals(cell.sum, 0), sumWidth, true) + " " +
                    Padded("#" + std::to_string(cell.rank), rankWidth, true) + " " +
                    (cell.ratio ? FixedDecimals(*cell.ratio, 2) : "-");
        else
            text += cell.status == Status::Failed ? "Failed" : "-";
        texts.push_back(text);
    }
    return texts;
}

// An absent value becomes an empty field, which a reader of the CSV can tell from a real 0.
std::string OptionalNumber(const std::optional<double>& value) {
    return value ? ShortestText(*value) : "";
}

// ratio,low,high,p,clear; empty fields without a test.
std::string DifferenceFields(const std::optional<RunDifference>& difference) {
    // Four commas separate five empty fields, as many as the return below writes. Any field added
    // there needs one more comma here, or the columns after it shift.
    if (!difference) return ",,,,";
    return ShortestText(difference->ratio) + "," + OptionalNumber(difference->low) + "," +
           OptionalNumber(difference->high) + "," + ShortestText(difference->pValue) + "," +
           (difference->clear ? "true" : "false");
}

// Writes the last eleven columns of the CSV: the number of the baseline run, five fields against
// that run and five against the baseline candidate. The run number stays empty when the cell has
// no difference to that run, so ten commas remain when both differences are absent.
std::string DifferenceFields(const Comparison& comparison, const ComparisonCell& cell) {
    return (cell.difference ? std::to_string(comparison.baselineRun + 1) : "") + "," +
           DifferenceFields(cell.difference) + "," + DifferenceFields(cell.againstBaseline);
}

// A row per candidate, a column per run, each cell one kind of difference.
std::vector<std::string> DifferenceTable(const Comparison& comparison, const std::string& title,
                                         std::optional<RunDifference> ComparisonCell::*kind,
                                         std::optional<size_t> skipRun,
                                         std::optional<std::string> skipCandidate) {
    // kind is a pointer to a member and picks which of the cell's two differences the table shows,
    // so one function serves both tables. An empty skipRun or skipCandidate compares unequal to
    // any value, and then nothing is skipped.
    std::vector<std::vector<std::string>> table{{title}};
    for (size_t run = 0; run < comparison.runs.size(); ++run)
        if (run != skipRun) table[0].push_back("Run " + std::to_string(run + 1));
    for (size_t row = 0; row < comparison.candidates.size(); ++row) {
        // Compares the names as read, before EscapedText. The caller must therefore pass the
        // unescaped name, or a name that escaping changes would not be skipped.
        if (comparison.candidates[row] == skipCandidate) continue;
        std::vector<std::string> line{EscapedText(comparison.candidates[row])};
        for (size_t run = 0; run < comparison.runs.size(); ++run)
            if (run != skipRun) line.push_back(DifferenceText(comparison.cells[row][run].*kind));
        table.push_back(std::move(line));
    }
    return TextTable(table);
}

// Each run against the baseline run, and each candidate against the baseline
// candidate within its run, where there are repetitions to tell noise from a change.
std::vector<std::string> DifferenceLines(const Comparison& comparison) {
    std::vector<std::string> lines;
    const std::string run = std::to_string(comparison.baselineRun + 1);
    const std::string candidate = EscapedText(comparison.baseline);
    // Each table brings its own empty line after it, so the legend stands apart whether one table
    // or both were written.
    if (HasDifferences(comparison)) {
        lines = DifferenceTable(comparison, "Against run " + run, &ComparisonCell::difference,
                                comparison.baselineRun, std::nullopt);
        lines.emplace_back();
    }
    if (HasBaselineDifferences(comparison)) {
        for (std::string& line :
             DifferenceTable(comparison, "Against " + candidate, &ComparisonCell::againstBaseline,
                             std::nullopt, comparison.baseline))
            lines.push_back(std::move(line));
        lines.emplace_back();
    }
    lines.push_back("Cells: the ratio of the candidate's median sum to that in run " + run +
                    " (or to");
    lines.push_back(candidate + "'s in the same run), its 95 % interval (Hodges-Lehmann, over");
    lines.push_back("the repetitions' sums) and the Mann-Whitney U test's p; ~ no clear");
    lines.push_back("difference: the interval holds 1 or is unbounded (fewer than four");
    lines.push_back("repetitions never bound it; use 9 or more). - fewer than two sums.");
    return lines;
}

// Three decimals would show 0.0004 as "p=0.000", which reads as zero; below 0.001 only the limit
// is given.
std::string PValueText(double p) {
    return p < 0.001 ? "p<0.001" : "p=" + FixedDecimals(p, 3);
}

}  // namespace

std::string DifferenceText(const std::optional<RunDifference>& difference) {
    if (!difference) return "-";
    // Both bounds are needed for an interval; if one is absent the whole is shown as unbounded.
    // The bounds may only be dereferenced after this check.
    const std::string interval =
        difference->low && difference->high
            ? "[" + FixedDecimals(*difference->low, 3) + ", " +
                  FixedDecimals(*difference->high, 3) + "]"
            : "[unbounded]";
    return FixedDecimals(difference->ratio, 3) + " " + interval + " " +
           PValueText(difference->pValue) + (difference->clear ? "" : " ~");
}

// The table starts with four header rows and a row per candidate, each holding just its first
// cell. The loop over the runs then appends one column to every row.
std::vector<std::string> ComparisonTextLines(const Comparison& comparison) {
    std::vector<std::vector<std::string>> table{{"Run"}, {"Class"}, {"Clock"}, {"Date"}};
    for (const std::string& name : comparison.candidates) table.push_back({EscapedText(name)});
    for (size_t run = 0; run < comparison.runs.size(); ++run) {
        const ComparisonRun& header = comparison.runs[run];
        table[0].push_back(std::to_string(run + 1));
        table[1].push_back(OrUnknown(header.processorClass));
        table[2].push_back(header.clockMhz.empty() ? "?" : EscapedText(header.clockMhz) + " MHz");
        table[3].push_back(OrUnknown(header.date));
        // A whole run is formatted at once because the widths depend on all of its cells.
        // Candidate 0 stands in table row 4, below the four headers; comparison.cells must not
        // have more rows than there are candidates.
        const auto cells = ColumnCells(comparison, run);
        for (size_t row = 0; row < cells.size(); ++row) table[4 + row].push_back(cells[row]);
    }
    std::vector<std::string> lines = TextTable(table);
    lines.emplace_back();
    lines.push_back("Cells: " + comparison.cellMeaning + " (larger is better), the rank in the");
    lines.push_back("run, the ratio to " + EscapedText(comparison.baseline) +
                    "; * the best of the run. Several sums of one");
    lines.push_back("candidate in a run give their median.");
    // The sources are listed below the table, where a long path cannot widen a column.
    for (size_t run = 0; run < comparison.runs.size(); ++run)
        lines.push_back("Run " + std::to_string(run + 1) + ": " +
                        EscapedText(comparison.runs[run].source));
    // DifferenceLines ends with its legend even without a table, so it is called only if at least
    // one kind of difference exists.
    if (HasDifferences(comparison) || HasBaselineDifferences(comparison)) {
        lines.emplace_back();
        for (std::string& line : DifferenceLines(comparison)) lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> ComparisonCsvLines(const Comparison& comparison) {
    // The data carries the texts as read; only the terminal's table escapes them.
    std::vector<std::string> lines{
        "run,source,class,clock_mhz,date,candidate,status,sum,sums,rank,ratio,best,"
        "repetitions,against_run,median_ratio,ratio_low,ratio_high,p_value,clear_difference,"
        "baseline_median_ratio,baseline_ratio_low,baseline_ratio_high,baseline_p_value,"
        "baseline_clear_difference"};
    // Writes a line for every pair, also for failed and missing cells: two candidates and three
    // runs give six lines after the header. The runs of one candidate stay together.
    for (size_t row = 0; row < comparison.candidates.size(); ++row)
        for (size_t run = 0; run < comparison.runs.size(); ++run) {
            const ComparisonRun& header = comparison.runs[run];
            const ComparisonCell& cell = comparison.cells[row][run];
            // Only a measured cell has a sum and a rank to show; for others these fields stay
            // empty, while sums, best and repetitions are written regardless.
            const bool measured = cell.status == Status::Measured;
            // A clock that is no plain number leaves the field empty, so the column holds numbers
            // only; the text table still shows the text as read.
            const auto clock = ClockNumber(header.clockMhz);
            // The order must match the header above: thirteen fields here, then eleven from
            // DifferenceFields, for its 24 names. Texts go through CsvField, since a comma in a
            // name would otherwise split it.
            lines.push_back(
                std::to_string(run + 1) + "," + CsvField(header.source) + "," +
                CsvField(header.processorClass) + "," + (clock ? ShortestText(*clock) : "") + "," +
                CsvField(header.date) + "," + CsvField(comparison.candidates[row]) + "," +
                StatusName(cell.status) + "," + (measured ? ShortestText(cell.sum) : "") + "," +
                std::to_string(cell.sums) + "," + (measured ? std::to_string(cell.rank) : "") +
                "," + (cell.ratio ? ShortestText(*cell.ratio) : "") + "," +
                (cell.best ? "true" : "false") + "," + std::to_string(cell.samples.size()) + "," +
                DifferenceFields(comparison, cell));
        }
    return lines;
}

std::string ComparisonJsonText(const Comparison& comparison) {
    // Written a line per run and per candidate rather than as one document, whose
    // tree would take many times the memory of the text.
    std::string text = "{\n  \"baseline\": " + Dumped(comparison.baseline) +
                       ",\n  \"baseline_run\": " + std::to_string(comparison.baselineRun + 1) +
                       ",\n  \"runs\": [";
    for (size_t run = 0; run < comparison.runs.size(); ++run) {
        const ComparisonRun& header = comparison.runs[run];
        const auto clock = ClockNumber(header.clockMhz);
        // The comma goes before each entry but the first, so none is left after the last one,
        // which JSON would not allow.
        text += (run == 0 ? "\n    " : ",\n    ") +
                Dumped({{"run", run + 1},
                        {"source", header.source},
                        {"class", header.processorClass},
                        {"clock_mhz", clock ? Json(*clock) : Json(nullptr)},
                        {"date", header.date}});
    }
    // Without runs the bracket closes on the same line and gives "[]"; otherwise it goes on a line
    // of its own. The end of the candidates below does the same.
    text += comparison.runs.empty() ? "],\n  \"candidates\": [" : "\n  ],\n  \"candidates\": [";
    for (size_t row = 0; row < comparison.candidates.size(); ++row) {
        // Only the cells of one candidate are held as a tree; they are turned into text before the
        // next candidate starts.
        Json cells = Json::array();
        for (size_t run = 0; run < comparison.runs.size(); ++run) {
            const ComparisonCell& cell = comparison.cells[row][run];
            // Run and status are in every entry, the measured values only where the status is
            // "measured". A reader must look at the status before asking for "sum".
            Json entry = {{"run", run + 1}, {"status", StatusName(cell.status)}};
            if (cell.status == Status::Measured) {
                entry["sum"] = cell.sum;
                entry["sums"] = cell.sums;
                entry["rank"] = cell.rank;
                entry["ratio"] = RatioJson(cell.ratio);
                entry["best"] = cell.best;
                entry["repetitions"] = cell.samples.size();
            }
            // An absent difference leaves its key out altogether, whereas an absent bound within a
            // difference is written as null. Readers thus see "no test" and "unbounded" as
            // different things.
            const auto add = [&](const char* key, const std::optional<RunDifference>& difference) {
                if (!difference) return;
                const auto bound = [](const std::optional<double>& value) {
                    return value ? Json(*value) : Json(nullptr);
                };
                entry[key] = {{"median_ratio", difference->ratio},
                              {"ratio_low", bound(difference->low)},
                              {"ratio_high", bound(difference->high)},
                              {"p_value", difference->pValue},
                              {"clear_difference", difference->clear}};
            };
            add("against_baseline_run", cell.difference);
            add("against_baseline", cell.againstBaseline);
            cells.push_back(std::move(entry));
        }
        text += (row == 0 ? "\n    " : ",\n    ") +
                Dumped({{"name", comparison.candidates[row]}, {"cells", std::move(cells)}});
    }
    text += comparison.candidates.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/size_comparison.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/escaped_text.h"
#include "report/csv_field.h"
#include "report/number_text.h"
#include "report/text_table.h"

namespace ostrel {

namespace {

// Groups the runs' size curves into one panel per sub-benchmark and writes the panels as text, CSV
// or JSON. CompareSizes does the grouping; the three writers only read its result, so they can be
// called in any order. A column refers to its run by an index from 0, which the writers use to
// find the run's source and print plus one. Rates stay in bytes per second until they are written.
constexpr double kBytesPerMb = 1024.0 * 1024.0;

// Asks for no decimals, for the text table: 1,572,864,000 bytes per second is 1500 MB/s. The CSV
// and JSON writers divide for themselves.
std::string MbText(double bytesPerSecond) {
    return FixedDecimals(bytesPerSecond / kBytesPerMb, 0);
}

}  // namespace

SizeComparison CompareSizes(const std::vector<Run>& runs, const Comparison& comparison) {
    SizeComparison sizes;
    // The two run lists must be in the same order: a column's index counts in runs, but the
    // writers look it up in this copy.
    sizes.runs = comparison.runs;
    for (int sub = 1; sub <= 4; ++sub) {
        SizePanel panel;
        panel.subBenchmark = sub;
        std::set<int64_t> all;
        for (const std::string& candidate : comparison.candidates)
            for (size_t run = 0; run < runs.size(); ++run)
                for (const SizeCurve& curve : runs[run].sizes) {
                    // A run without a curve for this candidate and sub-benchmark adds no column,
                    // rather than an empty one.
                    if (curve.candidate != candidate || curve.subBenchmark != sub) continue;
                    SizeColumn column{candidate, run, {}};
                    for (const SizePoint& point : curve.points) {
                        // emplace keeps the first point should a curve hold a size twice.
                        column.points.emplace(point.size, point);
                        all.insert(point.size);
                    }
                    panel.columns.push_back(std::move(column));
                }
        // Panels may thus be fewer than four, and a panel's position does not tell its
        // sub-benchmark; subBenchmark does.
        if (panel.columns.empty()) continue;
        // The set has merged the sizes of all columns: one with 1 and 4 and one with 2 and 4 give
        // the rows 1, 2, 4.
        panel.sizes.assign(all.begin(), all.end());
        sizes.panels.push_back(std::move(panel));
    }
    return sizes;
}

std::vector<std::string> SizeTextLines(const SizeComparison& sizes) {
    std::vector<std::string> lines;
    for (const SizePanel& panel : sizes.panels) {
        lines.push_back("Sub-benchmark " + std::to_string(panel.subBenchmark) +
                        ": MB/s at each size in bytes");
        // Two header rows, the candidate above its run; a candidate with several runs has its name
        // repeated over each.
        std::vector<std::vector<std::string>> table{{"Candidate"}, {"Run"}};
        for (const SizeColumn& column : panel.columns) {
            table[0].push_back(EscapedText(column.candidate));
            table[1].push_back(std::to_string(column.run + 1));
        }
        for (int64_t size : panel.sizes) {
            std::vector<std::string> row{std::to_string(size)};
            for (const SizeColumn& column : panel.columns) {
                // Columns need not share their sizes. The "-" keeps every row as long as the
                // header, so that later figures stay under their own column.
                const auto point = column.points.find(size);
                row.push_back(point == column.points.end() ? "-"
                                                           : MbText(point->second.bytesPerSecond));
            }
            table.push_back(std::move(row));
        }
        for (std::string& line : TextTable(table, {2, 2, true})) lines.push_back(std::move(line));
        lines.emplace_back();
    }
    lines.push_back("Each figure is the median over the run's repetitions (and over a size");
    lines.push_back("that sub-benchmark 4 measures more than once); larger is better.");
    for (size_t run = 0; run < sizes.runs.size(); ++run)
        lines.push_back("Run " + std::to_string(run + 1) + ": " +
                        EscapedText(sizes.runs[run].source));
    return lines;
}

std::vector<std::string> SizeCsvLines(const SizeComparison& sizes) {
    // One line per measured point: a size that a column lacks gives no line here, where the text
    // table shows "-".
    std::vector<std::string> lines{
        "run,source,candidate,sub_benchmark,size,mb_per_second,bytes_per_second,samples"};
    for (const SizePanel& panel : sizes.panels)
        for (const SizeColumn& column : panel.columns)
            for (const auto& [size, point] : column.points)
                lines.push_back(std::to_string(column.run + 1) + "," +
                                CsvField(sizes.runs[column.run].source) + "," +
                                CsvField(column.candidate) + "," +
                                std::to_string(panel.subBenchmark) + "," + std::to_string(size) +
                                "," + ShortestText(point.bytesPerSecond / kBytesPerMb) + "," +
                                ShortestText(point.bytesPerSecond) + "," +
                                std::to_string(point.samples));
    return lines;
}

std::string SizeJsonText(const SizeComparison& sizes) {
    using json = nlohmann::ordered_json;
    // Made an array at once, since a default json value is null and would be written so when there
    // are no runs.
    json runs = json::array();
    for (size_t run = 0; run < sizes.runs.size(); ++run)
        runs.push_back({{"run", run + 1},
                        {"source", sizes.runs[run].source},
                        {"class", sizes.runs[run].processorClass},
                        {"date", sizes.runs[run].date}});
    json curves = json::array();
    for (const SizePanel& panel : sizes.panels)
        for (const SizeColumn& column : panel.columns) {
            json points = json::array();
            for (const auto& [size, point] : column.points)
                points.push_back({{"size", size},
                                  {"mb_per_second", point.bytesPerSecond / kBytesPerMb},
                                  {"bytes_per_second", point.bytesPerSecond},
                                  {"samples", point.samples}});
            // The curves of all panels go into one flat list, so each must name its sub-benchmark.
            curves.push_back({{"candidate", column.candidate},
                              {"run", column.run + 1},
                              {"sub_benchmark", panel.subBenchmark},
                              {"points", std::move(points)}});
        }
    // The texts as read; JSON can only carry UTF-8.
    return json{{"runs", std::move(runs)}, {"curves", std::move(curves)}}.dump(
        2, ' ', false, json::error_handler_t::replace);
}

}  // namespace ostrel

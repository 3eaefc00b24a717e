// SPDX-License-Identifier: Apache-2.0
#include "report/aggregates_table.h"

#include <map>

#include "platform/escaped_text.h"
#include "report/number_text.h"
#include "report/statistics.h"
#include "report/text_table.h"

namespace ostrel::report {

// Turns repeated runs into a text table in two steps: runs are grouped by candidate into rows that
// hold a list of values per column, then each row is expanded into a line per aggregate. A failed
// run adds no values, only to the row's count, which comes out as a note below the table. Column
// names and values are matched by position alone, so both must keep the same order.
std::vector<std::string> AggregatesTableLines(const std::vector<std::string>& columnNames,
                                              const std::vector<AggregateRow>& rows) {
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> header{"Aggregates", "Runs"};
    header.insert(header.end(), columnNames.begin(), columnNames.end());
    table.push_back(header);
    std::vector<std::string> notes;
    for (const AggregateRow& row : rows) {
        const std::string name = EscapedText(row.name);
        // The first column speaks for all of them: a successful run adds one value to each.
        const size_t runs = row.columns.empty() ? 0 : row.columns.front().size();
        if (runs == 0) {
            notes.push_back(name + ": all " + std::to_string(row.failed) + " runs failed");
            continue;
        }
        if (row.failed > 0)
            notes.push_back(name + ": " + std::to_string(row.failed) + " failed runs left out");
        for (const Aggregate& aggregate : kAggregates) {
            std::vector<std::string> line{name + "_" + aggregate.name, std::to_string(runs)};
            for (const std::vector<double>& values : row.columns) {
                const double value = aggregate.of(values);
                // The cv is a ratio, shown in percent with two decimals: 0.0123 becomes "1.23 %".
                // The others are shown without decimals.
                line.push_back(aggregate.name == "cv" ? FixedDecimals(100 * value, 2) + " %"
                                                      : FixedDecimals(value, 0));
            }
            table.push_back(std::move(line));
        }
    }
    std::vector<std::string> lines = TextTable(table, {2, 2, true});
    lines.insert(lines.end(), notes.begin(), notes.end());
    return lines;
}

std::vector<std::string> BenchmarkAggregateColumns() {
    return {"Sub 1", "Sub 2", "Sub 3", "Sub 4", "Sub 5", "Sum"};
}

std::vector<AggregateRow> BenchmarkAggregateRows(const std::vector<BenchmarkRun>& runs) {
    std::vector<AggregateRow> rows;
    std::map<std::string, size_t> position;
    for (const BenchmarkRun& run : runs) {
        // try_emplace keeps the index of a known candidate and otherwise stores that of the row
        // about to be added. Indices stay right when rows grows and moves its elements.
        const auto [found, added] = position.try_emplace(run.candidate, rows.size());
        if (added) rows.push_back({run.candidate, std::vector<std::vector<double>>(6), 0});
        AggregateRow& row = rows[found->second];
        // The row exists by now, so a candidate whose runs all failed still gets its note.
        if (run.failed) {
            ++row.failed;
            continue;
        }
        for (size_t i = 0; i < 5; ++i)
            row.columns[i].push_back(static_cast<double>(run.subBenchmarks[i].weighted));
        row.columns[5].push_back(static_cast<double>(run.sum));
    }
    return rows;
}

}  // namespace ostrel::report

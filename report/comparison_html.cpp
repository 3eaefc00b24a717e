// SPDX-License-Identifier: Apache-2.0
#include "report/comparison_html.h"

#include "report/comparison_output.h"
#include "report/html_page.h"
#include "report/number_text.h"
#include "report/svg_chart.h"

namespace ostrel::report {

namespace {

using Status = ComparisonCell::Status;

// Numbers the rows from 1 by their position in runs, as RunName does, so "Run 2" in a later chart
// or table is the row with a 2 here.
void Runs(const std::vector<ComparisonRun>& runs, HtmlPage& page) {
    page.Heading("Runs");
    std::vector<std::vector<std::string>> table{{"Run", "Source", "Class", "Clock (MHz)", "Date"}};
    for (size_t run = 0; run < runs.size(); ++run)
        table.push_back({std::to_string(run + 1), runs[run].source, runs[run].processorClass,
                         runs[run].clockMhz, runs[run].date});
    page.Table(table);
}

// Callers pass the zero-based index: 0 gives "Run 1". Chart series and table heads both take their
// names from here, which keeps them equal.
std::string RunName(size_t run) {
    return "Run " + std::to_string(run + 1);
}

// Fills the chart and the table in the same loops, so a bar and its table cell come from the same
// ComparisonCell. The second half repeats this for the differences between runs.
void Figure(const FigureComparison& table, HtmlPage& page) {
    const Comparison& comparison = table.comparison;
    page.Heading(table.figure);
    BarChart values{comparison.chartTitle, comparison.valueLabel, comparison.candidates, {}, {}, {}};
    std::vector<std::vector<std::string>> rows{{"Candidate"}};
    for (size_t run = 0; run < comparison.runs.size(); ++run) {
        values.series.push_back(RunName(run));
        rows[0].push_back(RunName(run));
    }
    // cells runs parallel to candidates, and each of its rows holds the cells in the order of
    // runs. The bars and the table columns get their run from that order alone.
    for (size_t row = 0; row < comparison.candidates.size(); ++row) {
        values.bars.emplace_back();
        std::vector<std::string> line{comparison.candidates[row]};
        for (const ComparisonCell& cell : comparison.cells[row]) {
            if (cell.status == Status::Measured) {
                values.bars.back().push_back(Bar{cell.sum, {}, {}});
                // A sum of 1234 with rank 2 and ratio 0.5 reads "1234 #2 0.50"; without a ratio
                // the text ends after the rank.
                line.push_back(FixedDecimals(cell.sum, 0) + " #" + std::to_string(cell.rank) +
                               (cell.ratio ? " " + FixedDecimals(*cell.ratio, 2) : ""));
            } else {
                // The empty entry holds the run's place. Were it left out, the bars of later runs
                // would move to the series before their own.
                values.bars.back().push_back(std::nullopt);
                line.push_back(cell.status == Status::Failed ? "Failed" : "-");
            }
        }
        rows.push_back(line);
    }
    page.Figure(BarChartSvg(values));
    page.Paragraph("Cells: " + comparison.cellMeaning + " (larger is better), the rank in the run, "
                   "the ratio to " + comparison.baseline + ".");
    page.Table(rows);
    if (!HasDifferences(comparison)) return;
    // Each run against the baseline run: the ratio with its 95 % interval.
    BarChart ratios{table.figure + ": ratio to run " + std::to_string(comparison.baselineRun + 1) +
                        " with its 95 % interval",
                    "Ratio of the medians", comparison.candidates, {}, {}, 1.0};
    std::vector<std::vector<std::string>> differences{{"Candidate"}};
    // The baseline run gets no series and no column, as its ratio would be to itself. The row loop
    // below skips the same run; both must agree or the columns shift. With three runs and
    // baselineRun 1, the heads are "Run 1" and "Run 3".
    for (size_t run = 0; run < comparison.runs.size(); ++run)
        if (run != comparison.baselineRun) {
            ratios.series.push_back(RunName(run));
            differences[0].push_back(RunName(run));
        }
    for (size_t row = 0; row < comparison.candidates.size(); ++row) {
        ratios.bars.emplace_back();
        std::vector<std::string> line{comparison.candidates[row]};
        for (size_t run = 0; run < comparison.runs.size(); ++run) {
            if (run == comparison.baselineRun) continue;
            const auto& difference = comparison.cells[row][run].difference;
            // low and high are passed on as they are and may be empty for an unbounded interval.
            // std::optional around the Bar gives the conditional a type that std::nullopt can
            // convert to.
            ratios.bars.back().push_back(difference ? std::optional(Bar{difference->ratio,
                                                                        difference->low,
                                                                        difference->high})
                                                    : std::nullopt);
            line.push_back(DifferenceText(difference));
        }
        differences.push_back(line);
    }
    page.Figure(BarChartSvg(ratios));
    page.Paragraph("The ratio of each candidate's median in a run to that in run " +
                   std::to_string(comparison.baselineRun + 1) +
                   ", its 95 % Hodges-Lehmann interval and the Mann-Whitney U test's p; ~ no "
                   "clear difference.");
    page.Table(differences);
}

}  // namespace

// The list of runs is taken from the first table and stands for all figures, so the tables must
// share their runs. The check on empty guards front(), which needs an element.
std::string ComparisonHtml(const std::vector<FigureComparison>& tables) {
    HtmlPage page("Ostrel comparison");
    if (!tables.empty()) Runs(tables.front().comparison.runs, page);
    for (const FigureComparison& table : tables) Figure(table, page);
    return page.Text();
}

// Each panel becomes a line chart with one series per column, then a table of the same speeds with
// one row per size.
std::string SizeComparisonHtml(const SizeComparison& sizes) {
    HtmlPage page("Ostrel comparison per size");
    Runs(sizes.runs, page);
    for (const SizePanel& panel : sizes.panels) {
        const std::string title =
            "Sub-benchmark " + std::to_string(panel.subBenchmark) + ": MB/s against the size";
        page.Heading(title);
        LineChart chart{title, "Size in bytes (logarithmic)", "MB/s", true, {}};
        std::vector<std::vector<std::string>> table{{"Size"}};
        for (const SizeColumn& column : panel.columns) {
            const std::string name = column.candidate + ", " + RunName(column.run);
            LineSeries series{name, {}, column.run > 0};
            // Speeds are divided by 1024 * 1024: 209715200 bytes per second is drawn as 200. The
            // table below uses the same divisor.
            for (const auto& [size, point] : column.points)
                series.points.push_back({static_cast<double>(size), point.bytesPerSecond / 1048576.0});
            chart.series.push_back(series);
            table[0].push_back(name);
        }
        page.Figure(LineChartSvg(chart));
        // The rows follow the panel's sizes, not the points of a column, so a column without a
        // point at some size still gets a cell there and the later columns stay under their heads.
        for (const int64_t size : panel.sizes) {
            std::vector<std::string> row{std::to_string(size)};
            for (const SizeColumn& column : panel.columns) {
                const auto point = column.points.find(size);
                row.push_back(point == column.points.end()
                                  ? "-"
                                  : FixedDecimals(point->second.bytesPerSecond / 1048576.0, 0));
            }
            table.push_back(row);
        }
        page.Table(table, "MB/s at each size");
    }
    return page.Text();
}

}  // namespace ostrel::report

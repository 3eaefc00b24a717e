// SPDX-License-Identifier: Apache-2.0
#include "report/scaling_html.h"

#include "report/html_page.h"
#include "report/number_text.h"
#include "report/svg_chart.h"
#include "scaling/levels.h"

namespace ostrel::report {

namespace {

// Draws a scaling report as an HTML page, with one chart and one table per level. SeriesOf turns
// the points of one move into a line, leaving out failed ones, and ScalingHtml puts the
// candidates' lines beside the dashed reference lines. The table repeats the same figures in the
// same order, and the messages of failed candidates follow it.
LineSeries SeriesOf(const std::string& name, const std::vector<scaling::ScalingPoint>& points,
                    bool dashed) {
    LineSeries series{name, {}, dashed};
    for (const scaling::ScalingPoint& point : points)
        if (!point.failed) series.points.push_back({static_cast<double>(point.threads),
                                                    point.TotalBytesPerSecond() / 1e9});
    return series;
}

}  // namespace

std::string ScalingHtml(const scaling::ScalingReport& report, const RunContext& context) {
    HtmlPage page("Ostrel bandwidth scaling");
    page.Context(context);
    page.Paragraph(report.mix.empty() ? "Sizes: fixed blocks."
                                      : "Sizes drawn from " + report.mix + ", seed " +
                                            std::to_string(report.seed) + ".");
    for (const scaling::LevelReport& level : report.levels) {
        const std::string name(scaling::LevelName(level.level));
        page.Heading("Level " + name);
        LineChart chart{name + ": GB/s of all threads against the threads", "Threads",
                        "GB/s (10^9 bytes a second)", false, {}};
        // Points into the report, which outlives this function's use of it, so the candidates are
        // not copied.
        std::vector<const scaling::ScalingRow*> rows;
        for (const scaling::ScalingRow& row : level.candidates) {
            chart.series.push_back(SeriesOf(row.name, row.points, false));
            rows.push_back(&row);
        }
        chart.series.push_back(SeriesOf("copy limit", level.copyLimit, true));
        chart.series.push_back(SeriesOf(level.readOnly.name, level.readOnly.points, true));
        chart.series.push_back(SeriesOf(level.writeOnly.name, level.writeOnly.points, true));
        page.Figure(LineChartSvg(chart));
        std::vector<std::vector<std::string>> table{{"Move"}};
        for (const int threads : report.threadCounts) table[0].push_back(std::to_string(threads));
        // Builds one table row. Cells are placed by position, not looked up by thread count, so
        // the points must stand in the order of report.threadCounts. A failed point still fills
        // its cell, which keeps the later ones under their headings.
        const auto add = [&](const std::string& label, const std::vector<scaling::ScalingPoint>& points,
                             bool share) {
            std::vector<std::string> line{label};
            for (const scaling::ScalingPoint& point : points) {
                if (point.failed) {
                    line.push_back("Failed");
                    continue;
                }
                std::string text = FixedDecimals(point.TotalBytesPerSecond() / 1e9, 1);
                // The share is optional: without one the figure stands alone. A total of 12.3e9
                // bytes a second at a share of 0.85 reads "12.3 (85 %)".
                if (share)
                    if (const auto part = scaling::ScalingReport::ShareOfLimit(level, point))
                        text += " (" + FixedDecimals(*part * 100, 0) + " %)";
                line.push_back(text);
            }
            table.push_back(line);
        };
        for (const scaling::ScalingRow* row : rows) add(row->name, row->points, true);
        // The limit and the two kernels are the references themselves, so they show no share.
        add("copy limit", level.copyLimit, false);
        add(level.readOnly.name, level.readOnly.points, false);
        add(level.writeOnly.name, level.writeOnly.points, false);
        page.Paragraph("GB/s of all threads together at each thread count; in brackets the share "
                       "of the copy limit.");
        page.Table(table);
        for (const scaling::ScalingRow* row : rows)
            if (row->failed) page.Paragraph(row->name + " failed: " + row->message);
    }
    return page.Text();
}

}  // namespace ostrel::report

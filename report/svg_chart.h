// SPDX-License-Identifier: Apache-2.0
#pragma once
// Charts as inline SVG for the report page: no script, no external file, readable in
// any browser and in print.
#include <optional>
#include <string>
#include <vector>

namespace ostrel::report {

struct ChartPoint {
    double x = 0;
    double y = 0;
};

struct LineSeries {
    std::string name;
    std::vector<ChartPoint> points;  // ascending x
    bool dashed = false;             // a limit or reference rather than a candidate
};

struct LineChart {
    std::string title, xLabel, yLabel;
    bool logX = false;
    std::vector<LineSeries> series;
};

struct Bar {
    double value = 0;
    std::optional<double> low, high;  // an interval drawn over the bar
};

// Groups along the bottom, a bar per series in each group.
struct BarChart {
    std::string title, yLabel;
    std::vector<std::string> groups;
    std::vector<std::string> series;
    std::vector<std::vector<std::optional<Bar>>> bars;  // [group][series]
    std::optional<double> reference;  // a horizontal line, e.g. a ratio of 1
};

// <svg ...>...</svg>, texts escaped; a chart without any finite positive figure
// still draws its frame and title.
std::string LineChartSvg(const LineChart& chart);
std::string BarChartSvg(const BarChart& chart);

// The i-th of a fixed set of colours that stay apart on screen and paper.
std::string SeriesColour(size_t i);

// text with &, <, >, " and ' as entities, invalid UTF-8 and control characters as \xNN.
std::string HtmlEscaped(const std::string& text);

}  // namespace ostrel::report

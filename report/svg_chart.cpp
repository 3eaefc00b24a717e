// SPDX-License-Identifier: Apache-2.0
#include "report/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/escaped_text.h"

namespace ostrel::report {

namespace {

// Builds line and bar charts as SVG text. Both chart functions open the picture with Frame, look
// for the largest usable figure, and hand it to YAxis, which appends the grid and returns the
// value at the top of the axis. Marks are then scaled against that returned top, and the legend
// closes the picture. SVG's y grows downwards, hence the 1 - value / top in the height
// calculations. A series' index picks its colour both for its marks and in the legend, so the two
// agree as long as the indices stay in step.
constexpr double kWidth = 860, kHeight = 400;
constexpr double kLeft = 80, kRight = 220, kTop = 40, kBottom = 60;
// The plot is 860 - 80 - 220 = 560 wide and 400 - 40 - 60 = 300 high. The wide right margin holds
// the legend.
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;

// Coordinates with one decimal. This relies on a locale whose decimal sign is a point, because a
// comma separates x from y in a polyline.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A tick's label: 1500 as "1500", 2e6 as "2M", 0.25 as "0.25".
std::string TickText(double value) {
    char text[32];
    const double magnitude = std::fabs(value);
    // Shortened only where nothing is lost: 1500000 is no whole number of millions, so it falls
    // through to the next case and reads "1500k".
    if (magnitude >= 1e6 && std::fmod(magnitude, 1e6) == 0)
        std::snprintf(text, sizeof text, "%gM", value / 1e6);
    else if (magnitude >= 1e4 && std::fmod(magnitude, 1e3) == 0)
        std::snprintf(text, sizeof text, "%gk", value / 1e3);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Ticks from 0 at a step of 1, 2 or 5 times a power of ten, at most six, to past top.
std::vector<double> LinearTicks(double top) {
    // Written as a negation so that NaN is caught as well as 0; the axis then runs from 0 to 1.
    if (!(top > 0)) top = 1;
    const double raw = top / 5;
    // The step is the first candidate of at least a fifth of top. For a top of 430, raw is 86 and
    // power 10; 10, 20 and 50 are too small, so the step is 100 and the ticks run 0, 100, up to
    // 500.
    const double power = std::pow(10, std::floor(std::log10(raw)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (power * factor >= raw) {
            step = power * factor;
            break;
        }
    std::vector<double> ticks;
    for (int i = 0; i * step < top * (1 + 1e-9) + step; ++i) {
        ticks.push_back(i * step);
        // Stops at the first tick that reaches top, so the highest figure lies within the axis;
        // the loop's own condition is just a backstop.
        if (i * step >= top) break;
    }
    return ticks;
}

// Only text is escaped. The string in extra goes into the tag as it is, so it must be well-formed
// attributes with a leading blank.
std::string Text(double x, double y, const std::string& text, const char* anchor = "middle",
                 const char* extra = "") {
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\"" +
           extra + ">" + HtmlEscaped(text) + "</text>\n";
}

// The style is inserted unescaped, as complete attributes.
std::string Line(double x1, double y1, double x2, double y2, const std::string& style) {
    return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) +
           "\" y2=\"" + Number(y2) + "\" " + style + "/>\n";
}

// Opens the svg element and leaves it open: the caller appends the content and the closing tag.
// The title appears twice, as the title element and as the visible heading.
std::string Frame(const std::string& title, const std::string& yLabel) {
    const std::string width = std::to_string(static_cast<int>(kWidth));
    const std::string height = std::to_string(static_cast<int>(kHeight));
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\" viewBox=\"0 0 " + width + " " + height +
           "\" role=\"img\" style=\"font-family:sans-serif;font-size:12px\">\n<title>" +
           HtmlEscaped(title) + "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n" +
           Text(kLeft + kPlotWidth / 2, 22, title, "middle", " font-size=\"15\" font-weight=\"bold\"") +
           "<text transform=\"translate(18 " + Number(kTop + kPlotHeight / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + HtmlEscaped(yLabel) + "</text>\n";
}

// The y axis with its grid, 0 to the last tick; returns that top.
double YAxis(double top, std::string& svg) {
    const std::vector<double> ticks = LinearTicks(top);
    // Keeps the division below from meeting a 0.
    const double last = ticks.back() > 0 ? ticks.back() : 1;
    for (const double tick : ticks) {
        // Tick 0 falls on the bottom edge at 340 and the last tick on the top edge at 40; 200 of
        // 500 gives 40 + 300 * 0.6 = 220.
        const double y = kTop + kPlotHeight * (1 - tick / last);
        svg += Line(kLeft, y, kLeft + kPlotWidth, y, "stroke=\"#ddd\"");
        // Text is placed by its baseline, so 4 units down roughly centres the label on its grid
        // line.
        svg += Text(kLeft - 6, y + 4, TickText(tick), "end");
    }
    // The axes come after the grid because later SVG elements paint over earlier ones.
    svg += Line(kLeft, kTop, kLeft, kTop + kPlotHeight, "stroke=\"#444\"");
    svg += Line(kLeft, kTop + kPlotHeight, kLeft + kPlotWidth, kTop + kPlotHeight,
                "stroke=\"#444\"");
    // Callers must scale with this value and not with their own maximum, or the marks would not
    // match the grid.
    return last;
}

std::string Legend(const std::vector<std::string>& names, const std::vector<bool>& dashed) {
    std::string svg;
    const double x = kLeft + kPlotWidth + 16;
    for (size_t i = 0; i < names.size(); ++i) {
        // Rows start at y 48 and lie 16 apart, so the check below admits 22 names, the last at
        // 384.
        const double y = kTop + 8 + 16 * static_cast<double>(i);
        if (y > kHeight - 8) break;  // more than the legend can hold: the table names them
        // dashed may be shorter than names: bar charts pass an empty list, and a name without an
        // entry gets a solid line.
        svg += Line(x, y, x + 22, y,
                    "stroke=\"" + SeriesColour(i) + "\" stroke-width=\"3\"" +
                        (i < dashed.size() && dashed[i] ? " stroke-dasharray=\"6 3\"" : ""));
        svg += Text(x + 28, y + 4, names[i], "start");
    }
    return svg;
}

// A logarithmic axis also needs values above 0, as the logarithm of 0 or less has no finite
// result.
bool Usable(double value, bool log) {
    return std::isfinite(value) && (!log || value > 0);
}

}  // namespace

std::string SeriesColour(size_t i) {
    static const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                           "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22",
                                           "#393b79", "#637939", "#8c6d31", "#843c39", "#7b4173"};
    // The list has 15 colours; index 15 starts again with the first.
    return kColours[i % std::size(kColours)];
}

std::string HtmlEscaped(const std::string& text) {
    std::string escaped;
    // One pass over the already escaped text, so the & of an entity just written is not escaped a
    // second time. Quotes are replaced too, which lets the result stand in an attribute.
    for (const char c : EscapedText(text)) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string LineChartSvg(const LineChart& chart) {
    std::string svg = Frame(chart.title, chart.yLabel);
    // The infinities give way to the first usable point. maxY starts at 0 because the axis does.
    double minX = INFINITY, maxX = -INFINITY, maxY = 0;
    for (const LineSeries& series : chart.series)
        for (const ChartPoint& point : series.points)
            if (Usable(point.x, chart.logX) && Usable(point.y, false)) {
                minX = std::min(minX, point.x);
                maxX = std::max(maxX, point.x);
                maxY = std::max(maxY, point.y);
            }
    const double top = YAxis(maxY, svg);
    // Without a usable point minX is still above maxX. Setting both to 1 keeps the logarithm
    // finite and lets xOf place anything at the centre.
    if (!(minX <= maxX)) minX = maxX = 1;
    const auto xOf = [&](double x) {
        const double from = chart.logX ? std::log(minX) : minX;
        const double to = chart.logX ? std::log(maxX) : maxX;
        const double at = chart.logX ? std::log(x) : x;
        // A single distinct x would give 0 / 0 and is centred instead. On a logarithmic axis from
        // 1 to 100, x = 10 is halfway, at 80 + 0.5 * 560 = 360.
        return kLeft + (to > from ? (at - from) / (to - from) : 0.5) * kPlotWidth;
    };
    // Ticks along x: powers of ten on a logarithmic axis, else up to ten of the points' xs.
    std::vector<double> xTicks;
    if (chart.logX) {
        // Starts at the first power of ten not below minX: xs from 16 to 5000 get ticks at 100 and
        // 1000. The small tolerance keeps rounding from dropping a tick equal to maxX.
        for (double tick = std::pow(10, std::ceil(std::log10(minX))); tick <= maxX * (1 + 1e-9);
             tick *= 10)
            xTicks.push_back(tick);
    } else {
        for (const LineSeries& series : chart.series)
            for (const ChartPoint& point : series.points)
                if (std::isfinite(point.x) &&
                    std::find(xTicks.begin(), xTicks.end(), point.x) == xTicks.end())
                    xTicks.push_back(point.x);
        std::sort(xTicks.begin(), xTicks.end());
    }
    for (const double tick : xTicks) {
        const double x = xOf(tick);
        svg += Line(x, kTop + kPlotHeight, x, kTop + kPlotHeight + 5, "stroke=\"#444\"");
        svg += Text(x, kTop + kPlotHeight + 18, TickText(tick));
    }
    svg += Text(kLeft + kPlotWidth / 2, kHeight - 16, chart.xLabel);
    std::vector<std::string> names;
    std::vector<bool> dashed;
    for (size_t i = 0; i < chart.series.size(); ++i) {
        const LineSeries& series = chart.series[i];
        // Recorded before the check for an empty path, so that a series with nothing to draw keeps
        // its place in the legend and the colours of later series do not shift.
        names.push_back(series.name);
        dashed.push_back(series.dashed);
        std::string path;
        for (const ChartPoint& point : series.points) {
            // A skipped point leaves no gap: the line joins its neighbours directly.
            if (!Usable(point.x, chart.logX) || !Usable(point.y, false)) continue;
            path += (path.empty() ? "" : " ") + Number(xOf(point.x)) + "," +
                    Number(kTop + kPlotHeight * (1 - point.y / top));
        }
        if (path.empty()) continue;
        svg += "<polyline fill=\"none\" stroke=\"" + SeriesColour(i) + "\" stroke-width=\"2\"" +
               (series.dashed ? " stroke-dasharray=\"6 3\"" : "") + " points=\"" + path + "\"/>\n";
    }
    svg += Legend(names, dashed);
    return svg + "</svg>";
}

std::string BarChartSvg(const BarChart& chart) {
    std::string svg = Frame(chart.title, chart.yLabel);
    // Starting from the reference makes the axis tall enough for its line, even when the bars are
    // lower.
    double maxY = chart.reference.value_or(0);
    for (const auto& group : chart.bars)
        for (const auto& bar : group)
            if (bar) {
                if (Usable(bar->value, false)) maxY = std::max(maxY, bar->value);
                // The upper end of an interval counts too, so that it is not cut off at the top of
                // the plot.
                if (bar->high && Usable(*bar->high, false)) maxY = std::max(maxY, *bar->high);
            }
    const double top = YAxis(maxY, svg);
    const auto yOf = [&](double value) {
        // Clamping puts negative values on the baseline, which keeps the height of a rect from
        // turning negative.
        return kTop + kPlotHeight * (1 - std::clamp(value, 0.0, top) / top);
    };
    // At least 1 in both divisors, so a chart without groups or series does not divide by 0.
    const double groupWidth = kPlotWidth / static_cast<double>(std::max<size_t>(chart.groups.size(), 1));
    const double barWidth = groupWidth * 0.8 / static_cast<double>(std::max<size_t>(chart.series.size(), 1));
    for (size_t g = 0; g < chart.groups.size(); ++g) {
        // Bars take the middle 80% of a group, with a tenth free on either side. Four groups of
        // two series are 140 wide with bars of 56; the first group's bars start at 94 and its
        // label is centred at 150.
        const double left = kLeft + groupWidth * static_cast<double>(g) + groupWidth * 0.1;
        const double middle = kLeft + groupWidth * (static_cast<double>(g) + 0.5);
        // Long group names are turned, so that many groups still read.
        svg += chart.groups.size() > 6
                   ? "<text transform=\"translate(" + Number(middle + 4) + " " +
                         Number(kTop + kPlotHeight + 10) +
                         ") rotate(-30)\" text-anchor=\"end\" font-size=\"10\">" +
                         HtmlEscaped(chart.groups[g]) + "</text>\n"
                   : Text(middle, kTop + kPlotHeight + 18, chart.groups[g]);
        for (size_t s = 0; s < chart.series.size() && g < chart.bars.size(); ++s) {
            // Rows of bars may be shorter than the series list. A missing or non-finite bar leaves
            // its slot empty, since x follows from s and not from the bars drawn so far.
            if (s >= chart.bars[g].size() || !chart.bars[g][s] || !Usable(chart.bars[g][s]->value, false))
                continue;
            const Bar& bar = *chart.bars[g][s];
            const double x = left + barWidth * static_cast<double>(s);
            const double y = yOf(bar.value);
            // One unit narrower than the slot to part neighbouring bars, but never below 1, so
            // bars stay visible in a crowded chart.
            svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" +
                   Number(std::max(barWidth - 1, 1.0)) + "\" height=\"" +
                   Number(kTop + kPlotHeight - y) + "\" fill=\"" + SeriesColour(s) + "\"/>\n";
            // The interval needs both ends. It is drawn after its bar so as to lie on top, with
            // end caps 8 wide.
            if (bar.low && bar.high && Usable(*bar.low, false) && Usable(*bar.high, false)) {
                const double centre = x + barWidth / 2;
                const std::string style = "stroke=\"#000\" stroke-width=\"1.5\"";
                svg += Line(centre, yOf(*bar.low), centre, yOf(*bar.high), style);
                svg += Line(centre - 4, yOf(*bar.low), centre + 4, yOf(*bar.low), style);
                svg += Line(centre - 4, yOf(*bar.high), centre + 4, yOf(*bar.high), style);
            }
        }
    }
    // Drawn after the bars, so that they do not hide it.
    if (chart.reference)
        svg += Line(kLeft, yOf(*chart.reference), kLeft + kPlotWidth, yOf(*chart.reference),
                    "stroke=\"#000\" stroke-dasharray=\"4 3\"");
    svg += Legend(chart.series, {});
    return svg + "</svg>";
}

}  // namespace ostrel::report

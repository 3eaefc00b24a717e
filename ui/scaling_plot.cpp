// SPDX-License-Identifier: Apache-2.0
#include "ui/scaling_plot.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <memory>

#include "platform/escaped_text.h"
#include "ui/comparison_plot.h"
#include "ui/line_panels.h"
#include "ui/png_file.h"

namespace ostrel {

namespace {

// Draws a scaling report as one panel per level and saves it as a PNG. DrawScalingPlot lays out
// the grid, and AddLine adds each line to its panel while raising that panel's highest value,
// which sets the vertical range once all lines are in. The legend is shared and filled from the
// first panel alone. PlotScalingPng has the application made before the plot, then draws, sizes,
// replots and saves.
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr double kGiga = 1e9;

// One line of a panel; named in the legend only the first time.
void AddLine(QCustomPlot& plot, QCPAxisRect* axes, QCPLegend* legend, const std::vector<scaling::ScalingPoint>& points,
             const QString& name, const QPen& pen, bool inLegend, double& top,
             QCPScatterStyle::ScatterShape mark = QCPScatterStyle::ssDisc) {
    auto* graph = plot.addGraph(axes->axis(QCPAxis::atBottom), axes->axis(QCPAxis::atLeft));
    graph->setPen(pen);
    // Discs are filled with the line's colour, other marks with white, so the kernels' points look
    // open.
    graph->setScatterStyle(QCPScatterStyle(mark, pen.color(), mark == QCPScatterStyle::ssDisc ? pen.color() : Qt::white, 8));
    for (const scaling::ScalingPoint& point : points) {
        // A failed point is left out rather than drawn as zero; the line then joins its neighbours
        // directly.
        if (point.failed) continue;
        graph->addData(point.threads, point.TotalBytesPerSecond() / kGiga);
        // top is the caller's and grows over all lines of one panel, so the axis fits the fastest
        // of them.
        top = std::max(top, point.TotalBytesPerSecond() / kGiga);
    }
    graph->setName(name);
    graph->removeFromLegend(plot.legend);
    if (inLegend) legend->addItem(new QCPPlottableLegendItem(legend, graph));
}

}  // namespace

void DrawScalingPlot(QCustomPlot& plot, const scaling::ScalingReport& report) {
    QFont font = QApplication::font();
    font.setPixelSize(14);
    QFont bold = font;
    bold.setBold(true);
    const bool mix = !report.mix.empty();
    const QString sizes = mix ? QString::fromStdString(EscapedText(report.mix)) : QString("fixed blocks");
    const auto [panels, legend] = LayOutLinePanels(
        plot,
        mix ? QString("GB/s of all threads moving at once, by level; sizes from the mix %1 (seed %2)")
                  .arg(sizes)
                  .arg(report.seed)
            : QString("GB/s of all threads moving at once, by level"),
        bold, font);
    legend->setWrap(4);

    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    // Ticks stand only at the thread counts of the report: 1, 2 and 8 give three labels and none
    // between.
    for (const int threads : report.threadCounts) ticker->addTick(threads, QString::number(threads));
    const int columns = report.levels.size() > 1 ? 2 : 1;
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const scaling::LevelReport& level = report.levels[i];
        auto* cell = new QCPLayoutGrid;
        // With two columns, level 2 goes to row 1, column 0; a single level gets the full width.
        panels->addElement(static_cast<int>(i) / columns, static_cast<int>(i) % columns, cell);
        // The name is passed with its length, so it needs no terminating zero.
        const QString levelName =
            QString::fromUtf8(scaling::LevelName(level.level).data(), scaling::LevelName(level.level).size());
        cell->addElement(0, 0, new QCPTextElement(&plot, mix ? levelName + ", sizes from " + sizes : levelName, bold));
        auto* axes = new QCPAxisRect(&plot);
        cell->addElement(1, 0, axes);
        cell->setRowStretchFactor(0, 0.001);
        QCPAxis* x = axes->axis(QCPAxis::atBottom);
        QCPAxis* y = axes->axis(QCPAxis::atLeft);
        x->setTicker(ticker);
        x->setLabel("threads");
        y->setLabel("GB/s");
        for (QCPAxis* axis : {x, y}) {
            axis->setTickLabelFont(font);
            axis->setLabelFont(font);
        }
        // Later panels add no legend entries, so a candidate found only in them would have no name
        // in the legend.
        const bool first = i == 0;
        double top = 0;
        AddLine(plot, axes, legend, level.copyLimit, "copy limit (fastest example move)",
                QPen(QColor(60, 60, 60), 3, Qt::DashLine), first, top);
        // The two kernels: each its own grey, line and open mark.
        AddLine(plot, axes, legend, level.readOnly.points, mix ? "read-only kernel (fixed blocks)" : "read-only kernel",
                QPen(QColor(110, 110, 110), 1.5, Qt::DotLine), first, top, QCPScatterStyle::ssTriangle);
        AddLine(plot, axes, legend, level.writeOnly.points, mix ? "write-only kernel (fixed blocks)" : "write-only kernel",
                QPen(QColor(165, 165, 165), 1.5, Qt::DashDotLine), first, top, QCPScatterStyle::ssSquare);
        // The colour follows the position in the level's list, so the levels must list their
        // candidates in the same order for one colour to mean one candidate.
        for (size_t c = 0; c < level.candidates.size(); ++c)
            AddLine(plot, axes, legend, level.candidates[c].points,
                    QString::fromStdString(EscapedText(level.candidates[c].name)), QPen(CandidateColour(c), 2), first, top);
        // The last count is taken as the largest, so the counts must ascend. Counts of 1, 2 and 8
        // give a range of 0.5 to 8.5, which keeps the end points off the frame; an empty list
        // gives 0.5 to 1.5.
        const double last = report.threadCounts.empty() ? 1 : report.threadCounts.back();
        x->setRange(0.5, last + 0.5);
        y->setRange(0, top > 0 ? top * 1.1 : 1);
    }
}

std::string PlotScalingPng(const scaling::ScalingReport& report, const std::string& path) {
    // Declared before the plot, so it is destroyed after it: a widget needs a living application.
    const auto application = OffscreenApplication();
    QCustomPlot plot;
    DrawScalingPlot(plot, report);
    plot.resize(kWidth, kHeight);
    plot.replot();
    return SavePng(plot.toPixmap(kWidth, kHeight).toImage(), path);
}

}  // namespace ostrel

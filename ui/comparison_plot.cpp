// SPDX-License-Identifier: Apache-2.0
#include "ui/comparison_plot.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <memory>

#include "platform/escaped_text.h"
#include "ui/png_file.h"
#include "ui/bar_chart.h"
#include "ui/designed_look.h"
#include "ui/runtime_folder.h"

namespace ostrel {

namespace {

// Draws a comparison as grouped bars and saves it as a PNG without a screen. PlotComparisonPng
// makes sure a QApplication exists, lets Draw fill a BarChart, sizes the chart by its number of
// bars and hands the image to SavePng, whose text it returns. The colour from RunColour ties a
// run's bars to its legend entry, so both steps in Draw must take it from there.
constexpr double kGroupWidth = 0.8;  // of the space between two candidates
constexpr int kPixelsPerBar = 14;
constexpr int kMinimumWidth = 900;
constexpr int kHeight = 640;
constexpr int kMaximumWidth = 8000;

QColor RunColour(size_t run) {
    static const QColor colours[] = {
        QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),   QColor(214, 39, 40),
        QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127)};
    const size_t count = std::size(colours);
    // Beyond the table, darker shades of it, so that neighbouring runs still differ.
    return colours[run % count].darker(100 + 40 * static_cast<int>(run / count % 4));
}

QString Text(const std::string& input) {
    return QString::fromStdString(EscapedText(input));
}

QString RunLabel(const Comparison& comparison, size_t run) {
    const ComparisonRun& header = comparison.runs[run];
    QStringList parts{QString::number(run + 1) + ":"};
    parts << (header.processorClass.empty() ? "?" : Text(header.processorClass));
    if (!header.clockMhz.empty()) parts << Text(header.clockMhz) + " MHz";
    if (!header.date.empty()) parts << Text(header.date);
    return parts.join(' ');
}

void Draw(BarChart& chart, const Comparison& comparison) {
    const size_t runs = comparison.runs.size();
    const double barWidth = kGroupWidth / static_cast<double>(runs);
    QSharedPointer<QCPAxisTickerText> names(new QCPAxisTickerText);
    for (size_t row = 0; row < comparison.candidates.size(); ++row) {
        names->addTick(static_cast<double>(row), Text(comparison.candidates[row]));
        for (size_t run = 0; run < runs; ++run) {
            const ComparisonCell& cell = comparison.cells[row][run];
            if (cell.status != ComparisonCell::Status::Measured) continue;
            // Centres the group on its row: two runs give bars 0.4 wide at -0.2 and +0.2, three
            // give bars about 0.27 wide at -0.27, 0 and +0.27. A skipped cell leaves a gap, since
            // the position depends only on the run number.
            const double offset =
                (static_cast<double>(run) - static_cast<double>(runs - 1) / 2) * barWidth;
            chart.AddPoint(static_cast<int>(run), static_cast<double>(row) + offset, cell.sum,
                           RunColour(run));
        }
    }
    chart.xAxis->setScaleType(QCPAxis::stLinear);
    chart.xAxis->setTicker(names);
    chart.xAxis->setTickLabelRotation(-60);
    chart.xAxis->setSubTicks(false);
    chart.xAxis->grid()->setVisible(false);  // the groups need no lines through them
    // Groups reach 0.4 to either side of their row, so 0.6 leaves 0.2 free at both ends.
    chart.xAxis->setRange(-0.6, static_cast<double>(comparison.candidates.size()) - 0.4);
    chart.yAxis->setLabel(QString::fromStdString(comparison.valueLabel));

    // The chart made one bar group per run and colour; size and name them for the legend.
    for (int i = 0; i < chart.plottableCount(); ++i) {
        auto* bars = qobject_cast<QCPBars*>(chart.plottable(i));
        if (bars == nullptr) continue;
        bars->setWidthType(QCPBars::wtPlotCoords);
        bars->setWidth(barWidth);
        // A run with no measured cell never reaches AddPoint, so the plottable's index cannot
        // stand for the run; the brush colour does.
        for (size_t run = 0; run < runs; ++run)
            if (bars->brush().color() == RunColour(run)) bars->setName(RunLabel(comparison, run));
        bars->addToLegend();
    }
    chart.legend->setVisible(true);
    chart.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    chart.SetTitle(QString::fromStdString(comparison.chartTitle));
}

}  // namespace

std::unique_ptr<QApplication> OffscreenApplication() {
    // Only the comparison's pictures need Qt; they never need a screen.
    if (QApplication::instance() != nullptr) return nullptr;
    // Qt reads this while the application is constructed, so it has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ProvidePrivateRuntimeFolder();
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "ostrel";
    static char* argv[] = {name, nullptr};
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setFont(DesignedFont());
    return application;
}

std::string PlotComparisonPng(const Comparison& comparison, const std::string& path,
                              const PlotSize& size) {
    // Declared before the chart and so destroyed after it, as a widget needs a living
    // QApplication.
    const auto application = OffscreenApplication();
    BarChart chart(nullptr, static_cast<int>(comparison.runs.size()));
    Draw(chart, comparison);
    const size_t bars = comparison.candidates.size() * std::max<size_t>(comparison.runs.size(), 1);
    // Twenty candidates with four runs make 80 bars and 80 * 14 + 200 = 1320 pixels; a small
    // comparison gets 900, a huge one 8000.
    const size_t width =
        std::clamp<size_t>(bars * kPixelsPerBar + 200, kMinimumWidth, kMaximumWidth);
    chart.resize(size.width > 0 ? size.width : static_cast<int>(width),
                 size.height > 0 ? size.height : kHeight);
    return SavePng(chart.ToImageOnWhite(), path);
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "ui/placement_plot.h"

#include <qcustomplot.h>

#include <QApplication>
#include <algorithm>

#include "platform/escaped_text.h"
#include "ui/comparison_plot.h"
#include "ui/line_panels.h"
#include "ui/png_file.h"

namespace ostrel {

namespace {

// Turns a placement report into a grid of panels and saves it as a PNG. Each candidate that did
// not fail fills a row, and each two consecutive series share a panel, so the picture's height is
// known only after drawing. PlotPlacementPng therefore draws first, then sizes the plot to the
// returned height, replots and saves.
constexpr int kWidth = 1600;
constexpr int kPanelHeight = 300;
constexpr int kFrameHeight = 120;  // the title and the legend

// A larger unit is used only when it divides the size exactly: 2048 gives "2 KiB", but 1536 stays
// "1536 bytes".
QString SizeLabel(int32_t bytes) {
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return QString("%1 MiB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return QString("%1 KiB").arg(bytes >> 10);
    return QString("%1 bytes").arg(bytes);
}

}  // namespace

int DrawPlacementPlot(QCustomPlot& plot, const placement::PlacementReport& report) {
    QFont font = QApplication::font();
    font.setPixelSize(14);
    QFont bold = font;
    bold.setBold(true);
    const auto [panels, legend] = LayOutLinePanels(
        plot,
        QString("MB/s against the destination's offset past the source modulo %1").arg(placement::kPage), bold,
        font);
    // Pens and names share one index: 0 is forward, 1 is backward.
    const QPen pens[] = {QPen(CandidateColour(0), 2), QPen(CandidateColour(1), 2)};
    const QString names[] = {"forward (disjoint blocks)", "backward (overlapping)"};
    QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
    ticker->setTickStep(512);
    int row = 0;
    bool legendFilled = false;
    for (const placement::PlacementResult& result : report.results) {
        // Skipped before the row advances, so a failed candidate leaves no empty row.
        if (result.failed) continue;
        const QString move = QString::fromStdString(EscapedText(result.candidate));
        int column = 0;
        // Series 0 and 1 go to column 0, series 2 and 3 to column 1. The title takes its size from
        // the first of the pair, so both must be of one size.
        for (size_t s = 0; s < result.series.size(); s += 2, ++column) {
            auto* cell = new QCPLayoutGrid;
            panels->addElement(row, column, cell);
            cell->addElement(0, 0, new QCPTextElement(&plot, move + ", " + SizeLabel(result.series[s].size), bold));
            auto* axes = new QCPAxisRect(&plot);
            cell->addElement(1, 0, axes);
            cell->setRowStretchFactor(0, 0.001);
            QCPAxis* x = axes->axis(QCPAxis::atBottom);
            QCPAxis* y = axes->axis(QCPAxis::atLeft);
            x->setTicker(ticker);
            x->setLabel("offset (bytes)");
            y->setLabel("MB/s");
            for (QCPAxis* axis : {x, y}) {
                axis->setTickLabelFont(font);
                axis->setLabelFont(font);
            }
            double top = 0;
            // The second bound covers an odd count: of three series, the last panel draws one
            // line.
            for (size_t d = s; d < s + 2 && d < result.series.size(); ++d) {
                const placement::PlacementSeries& series = result.series[d];
                const size_t way = series.direction == placement::Direction::Forward ? 0 : 1;
                auto* graph = plot.addGraph(x, y);
                graph->setPen(pens[way]);
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 3));
                for (const placement::PlacementPoint& point : series.points) {
                    graph->addData(point.offset, point.bytesPerSecond / 1e6);
                    top = std::max(top, point.bytesPerSecond / 1e6);
                }
                graph->setName(names[way]);
                // QCustomPlot enters a new graph in the plot's legend by itself; that entry goes,
                // and the shared legend gets its names by hand below.
                graph->removeFromLegend(plot.legend);
                if (!legendFilled) legend->addItem(new QCPPlottableLegendItem(legend, graph));
            }
            // Set after the pair is drawn, so that both directions of the first panel get their
            // entry and later panels do not repeat them.
            legendFilled = legendFilled || legend->itemCount() == 2;
            x->setRange(0, placement::kPage);
            // A tenth of headroom above the highest point; without data the axis still needs a
            // range, so it runs to 1.
            y->setRange(0, top > 0 ? top * 1.1 : 1);
        }
        ++row;
    }
    // Three rows give 120 + 3 * 300 = 1020 pixels; with no row, the height of one is kept.
    return kFrameHeight + kPanelHeight * std::max(row, 1);
}

std::string PlotPlacementPng(const placement::PlacementReport& report, const std::string& path) {
    const auto application = OffscreenApplication();
    QCustomPlot plot;
    const int height = DrawPlacementPlot(plot, report);
    plot.resize(kWidth, height);
    plot.replot();
    return SavePng(plot.toPixmap(kWidth, height).toImage(), path);
}

}  // namespace ostrel

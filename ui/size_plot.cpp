// SPDX-License-Identifier: Apache-2.0
#include "ui/size_plot.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <map>

#include "platform/escaped_text.h"
#include "ui/png_file.h"
#include "ui/comparison_plot.h"
#include "ui/line_panels.h"

namespace ostrel {

namespace {

// Draws a size comparison as a panel per sub-benchmark, with a line for each candidate and run,
// and saves it as a PNG. Draw first gives each candidate a colour across all panels, then builds
// the panels and fills one shared legend, and last fits the legend's columns to its widest entry.
// Fonts, marks and legend depend on the pixel size, so PlotSizesPng settles width and height
// before it calls Draw.
const char* const kSubBenchmarkNames[] = {"WithoutCacheFlushes", "WithCacheFlushes",
                                          "WithCacheCompetition", "TinyMovesWithoutCacheFlushes"};
// A MB here is 1048576 bytes, so 2097152 bytes per second are plotted as 2.
constexpr double kBytesPerMb = 1024.0 * 1024.0;

// Runs differ by their line and their point marks, candidates by colour.
QPen RunPen(const QColor& colour, size_t run, double width) {
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    QPen pen(colour, width);
    // After five runs the styles start over: run 5 is solid again, like run 0. RunMark wraps in
    // the same way.
    pen.setStyle(styles[run % std::size(styles)]);
    return pen;
}

QCPScatterStyle::ScatterShape RunMark(size_t run) {
    static const QCPScatterStyle::ScatterShape shapes[] = {
        QCPScatterStyle::ssDisc, QCPScatterStyle::ssSquare, QCPScatterStyle::ssTriangle,
        QCPScatterStyle::ssDiamond, QCPScatterStyle::ssCross};
    return shapes[run % std::size(shapes)];
}

QString Text(const std::string& input) {
    return QString::fromStdString(EscapedText(input));
}

// Draws everything into plot, sized for width x height pixels.
void Draw(QCustomPlot& plot, const SizeComparison& sizes, int width, int height) {
    // The tighter side decides: 1600 x 1000 gives min(16, 16) = 16 pixels, while 800 x 400 gives
    // 6, raised to 10.
    const int fontPixels = std::clamp(std::min(width / 100, height / 60), 10, 20);
    QFont font = QApplication::font();
    font.setPixelSize(fontPixels);
    QFont small = font;
    small.setPixelSize(std::max(9, fontPixels - 2));
    QFont bold = font;
    bold.setBold(true);
    const double lineWidth = fontPixels >= 14 ? 2 : 1.5;
    const auto [panels, legend] = LayOutLinePanels(
        plot, "MB/s at each size: a line per candidate and run",
        QFont(bold.family(), fontPixels + 2, QFont::Bold), small);
    legend->setIconSize(3 * fontPixels, fontPixels);

    // Colours by candidate, in the order they come.
    std::map<std::string, size_t> colourOf;
    // The size is read before the insertion, so the first candidate gets 0 and the next new one 1;
    // a name seen again keeps its number. One candidate thus has the same colour in every panel.
    for (const SizePanel& panel : sizes.panels)
        for (const SizeColumn& column : panel.columns)
            colourOf.try_emplace(column.candidate, colourOf.size());

    const int columns = sizes.panels.size() > 1 ? 2 : 1;
    std::map<std::pair<std::string, size_t>, bool> named;
    for (size_t i = 0; i < sizes.panels.size(); ++i) {
        // subBenchmark counts from 1 and, less one, indexes the four names, so it must lie in 1 to
        // 4.
        const SizePanel& panel = sizes.panels[i];
        auto* cell = new QCPLayoutGrid;
        panels->addElement(static_cast<int>(i) / columns, static_cast<int>(i) % columns, cell);
        cell->addElement(0, 0,
                         new QCPTextElement(&plot,
                                            QString("Sub-benchmark %1: %2")
                                                .arg(panel.subBenchmark)
                                                .arg(kSubBenchmarkNames[panel.subBenchmark - 1]),
                                            bold));
        auto* axes = new QCPAxisRect(&plot);
        cell->addElement(1, 0, axes);
        cell->setRowStretchFactor(0, 0.001);
        QCPAxis* x = axes->axis(QCPAxis::atBottom);
        QCPAxis* y = axes->axis(QCPAxis::atLeft);
        x->setScaleType(QCPAxis::stLogarithmic);
        x->setTicker(QSharedPointer<ByteCountTicker>(new ByteCountTicker));
        x->setLabel("size (bytes)");
        y->setLabel("MB/s");
        for (QCPAxis* axis : {x, y}) {
            axis->setTickLabelFont(small);
            axis->setLabelFont(font);
        }
        double top = 0;
        for (const SizeColumn& column : panel.columns) {
            auto* graph = plot.addGraph(x, y);
            // The loop above has entered every column's candidate, so at() finds it.
            const QColor colour = CandidateColour(colourOf.at(column.candidate));
            graph->setPen(RunPen(colour, column.run, lineWidth));
            graph->setScatterStyle(
                QCPScatterStyle(RunMark(column.run), colour, colour, std::max(4, fontPixels / 3)));
            for (const auto& [size, point] : column.points) {
                graph->addData(static_cast<double>(size), point.bytesPerSecond / kBytesPerMb);
                top = std::max(top, point.bytesPerSecond / kBytesPerMb);
            }
            // Runs are counted from 0 and shown from 1.
            graph->setName(Text(column.candidate) + QString(", run %1").arg(column.run + 1));
            graph->removeFromLegend(plot.legend);
            // One entry per candidate and run, however many panels show it.
            if (!named[{column.candidate, column.run}]) {
                named[{column.candidate, column.run}] = true;
                auto* item = new QCPPlottableLegendItem(legend, graph);
                // Room below the baseline, or underscores in the names are cut off.
                item->setMargins(QMargins(fontPixels / 2, 2, fontPixels / 2, fontPixels / 2));
                legend->addItem(item);
            }
        }
        // The sizes must be ascending, positive and not empty, as the ends are read directly.
        // Dividing and multiplying by 1.3 gives equal margins on a logarithmic axis and keeps the
        // lower end above zero: 100 to 1000 becomes about 77 to 1300.
        const double smallest = static_cast<double>(panel.sizes.front());
        const double largest = static_cast<double>(panel.sizes.back());
        x->setRange(smallest / 1.3, largest * 1.3);
        y->setRange(0, top > 0 ? top * 1.08 : 1);
    }
    // As many legend columns as the widest entry lets fit across.
    int widest = 0;
    // Measured with the small font, the one handed to the layout for the legend.
    const QFontMetrics metrics(small);
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
            widest = std::max(widest, metrics.horizontalAdvance(item->plottable()->name()));
    // Text, icon, the padding between them and room for the margins. With 16-pixel type, a widest
    // name of 200 and a padding of 7, that is 200 + 48 + 7 + 32 = 287, so a width of 1600 takes 5
    // columns.
    const int entryWidth = widest + 3 * fontPixels + legend->iconTextPadding() + 2 * fontPixels;
    legend->setWrap(std::max(1, width / std::max(1, entryWidth)));
    // The entries were added before the wrap was known; true lays them out again, so this must
    // follow setWrap.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
}

}  // namespace

std::string PlotSizesPng(const SizeComparison& sizes, const std::string& path,
                         const PlotSize& size) {
    const auto application = OffscreenApplication();
    // Width and height fall back to the default separately, so a caller may set only one of them.
    const int width = size.width > 0 ? size.width : kDefaultSizePlot.width;
    const int height = size.height > 0 ? size.height : kDefaultSizePlot.height;
    QCustomPlot plot;
    plot.resize(width, height);
    Draw(plot, sizes, width, height);
    plot.replot();
    return SavePng(plot.toPixmap(width, height).toImage(), path);
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "ui/bar_chart.h"

#include <algorithm>

namespace ostrel {

namespace {

// Draws bar series over a logarithmic size axis, with optional overlay lines and a legend for
// them. Changes to points, title, axis or overlay only set changed_; ReplotIfChanged then refits
// the value axis and redraws once. The image and print paths refit the axis themselves, since a
// change may still be waiting for its replot. Bars and graphs belong to the plot, and series_ and
// overlay_ only point to them. overlay_ and overlayNames_ share their indexes and must change
// together.
constexpr double kBottomAxisMinimum = 0.75;
constexpr double kBottomAxisMaximum = 4'000'000;
constexpr double kBarWidthPixels = 4;

}  // namespace

BarChart::BarChart(QWidget* parent, int seriesCount)
    : QCustomPlot(parent), series_(static_cast<size_t>(seriesCount)) {
    setBackground(palette().color(QPalette::Window));
    axisRect()->setBackground(Qt::NoBrush);
    legend->setVisible(false);
    legend->setFont(font());
    legend->setBrush(QColor(255, 255, 255, 200));  // the bars show through

    xAxis->setScaleType(QCPAxis::stLogarithmic);
    QSharedPointer<QCPAxisTickerLog> logTicker(new QCPAxisTickerLog);
    xAxis->setTicker(logTicker);
    xAxis->setNumberFormat("f");
    xAxis->setNumberPrecision(0);
    xAxis->setRange(kBottomAxisMinimum, kBottomAxisMaximum);
    yAxis->setRange(0, 1);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTickLabelFont(font());
        axis->setLabelFont(font());
    }

    // The new row 0 for the title pushes the axis rectangle down to row 1, which is why the legend
    // goes into row 2.
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), font());
    plotLayout()->addElement(0, 0, title_);
    // The legend goes below the plot, never over the bars or the value axis.
    axisRect()->insetLayout()->take(legend);
    plotLayout()->addElement(2, 0, legend);
    // A stretch factor near zero leaves the spare height to the plot.
    plotLayout()->setRowStretchFactor(2, 0.001);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);

    // One layer per series, in series order: a later series is drawn over an
    // earlier one, whichever got its points first.
    QCPLayer* below = layer("main");
    for (int series = 0; series < seriesCount; ++series) {
        addLayer(SeriesLayer(series), below, limAbove);
        below = layer(SeriesLayer(series));
    }
}

QString BarChart::SeriesLayer(int series) {
    return QString("series%1").arg(series);
}

// Finds the bars of one colour in a series, or makes them at first use. The key is the colour
// without its alpha, so colours that differ only in alpha share the first one's brush. A series
// number out of range throws from at().
QCPBars* BarChart::BarsFor(int series, const QColor& colour) {
    auto& group = series_.at(static_cast<size_t>(series));
    // A reference to the map's slot, null when just inserted, so the assignment below also stores
    // the new bars.
    QCPBars*& bars = group[colour.rgb()];
    if (bars == nullptr) {
        bars = new QCPBars(xAxis, yAxis);
        bars->setWidthType(QCPBars::wtAbsolute);
        bars->setWidth(kBarWidthPixels);
        bars->setPen(Qt::NoPen);
        bars->setBrush(colour);
        // The plot enters new plottables in the legend by itself, but the legend names overlay
        // lines only.
        bars->removeFromLegend();
        bars->setLayer(SeriesLayer(series));
    }
    return bars;
}

void BarChart::ClearSeries(int series) {
    // Only the data goes; the bars stay in the map for the next points of their colour.
    for (auto& [rgb, bars] : series_.at(static_cast<size_t>(series))) bars->data()->clear();
    changed_ = true;
}

void BarChart::AddPoint(int series, double x, double y, const QColor& colour) {
    BarsFor(series, colour)->addData(x, y);
    changed_ = true;
}

void BarChart::SetBottomAxisMaximum(double maximum) {
    xAxis->setRangeUpper(maximum);
    changed_ = true;
}

void BarChart::SetTitle(const QString& title) {
    title_->setText(title);
    changed_ = true;
}

void BarChart::SetOverlay(const std::vector<Line>& lines) {
    // removeGraph deletes the graph, so the pointers are dropped right after.
    for (QCPGraph* graph : overlay_) removeGraph(graph);
    overlay_.clear();
    overlayNames_.clear();
    for (const Line& line : lines) {
        QCPGraph* graph = addGraph(xAxis, yAxis);
        QPen pen(line.colour, 1.5);
        pen.setStyle(line.style);
        graph->setPen(pen);
        for (const auto& [x, y] : line.points) graph->addData(x, y);
        if (line.name.isEmpty()) graph->removeFromLegend();
        overlay_.push_back(graph);
        overlayNames_.push_back(line.name);
    }
    legend->setVisible(!overlay_.empty());
    FitLegend();
    changed_ = true;
}

// Works in two passes: it cuts each name to the room that two columns leave, then fits as many
// columns as the widest name allows.
void BarChart::FitLegend() {
    const QFontMetrics metrics(legend->font());
    const QMargins margins = legend->margins();
    // An entry: its margins, the line's picture, the padding and the name.
    const int frame = legend->itemCount() > 0
                          ? legend->item(0)->margins().left() + legend->item(0)->margins().right()
                          : 0;
    const int fixed = frame + legend->iconSize().width() + legend->iconTextPadding();
    // At least two columns, so that the plot keeps most of its height.
    constexpr int kColumns = 2;
    const int across = width() - margins.left() - margins.right();
    // At least 1, as a very narrow chart would make the room negative.
    const int room = std::max(1, across / kColumns - fixed - legend->columnSpacing());
    int widest = 1;
    for (size_t i = 0; i < overlay_.size(); ++i) {
        // Cut from the full name each time, so that a name grows back when the chart widens.
        const QString name = metrics.elidedText(overlayNames_[i], Qt::ElideMiddle, room);
        overlay_[i]->setName(name);
        widest = std::max(widest, metrics.horizontalAdvance(name));
    }
    // With 600 pixels across, 40 fixed, 10 of spacing and a widest name of 90, 600 / 140 gives 4
    // columns.
    legend->setWrap(std::max(1, across / (widest + fixed + legend->columnSpacing())));
    // The true makes the legend rearrange the entries it already holds to the new wrap.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
}

void BarChart::resizeEvent(QResizeEvent* event) {
    FitLegend();
    QCustomPlot::resizeEvent(event);
}

void BarChart::RescaleValueAxis() {
    double top = 0;
    for (const auto& group : series_)
        for (const auto& [rgb, bars] : group)
            for (const QCPBarsData& point : *bars->data()) top = std::max(top, point.value);
    for (const QCPGraph* graph : overlay_)
        for (const QCPGraphData& point : *graph->data()) top = std::max(top, point.value);
    // Leaves 5% free above the highest value: 200 gives an axis up to 210. Without a positive
    // value the axis runs to 1, as its range must not be empty.
    yAxis->setRange(0, top > 0 ? top * 1.05 : 1);
}

void BarChart::ReplotIfChanged() {
    if (!changed_) return;
    changed_ = false;
    RescaleValueAxis();
    replot(rpQueuedRefresh);
}

QImage BarChart::ToImageOnWhite() {
    RescaleValueAxis();
    // The window colour is put back after the picture is taken. changed_ is left alone, so a
    // waiting replot still happens.
    const QBrush face = QBrush(palette().color(QPalette::Window));
    setBackground(QBrush(Qt::white));
    const QImage image = toPixmap().toImage();
    setBackground(face);
    return image;
}

void BarChart::Print(QPrinter& printer) {
    RescaleValueAxis();
    QCPPainter painter(&printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The smaller ratio keeps the whole chart on the page: 4000 x 6000 for a chart of 800 x 400
    // gives min(5, 15) = 5.
    const double scale = std::min(page.width() / width(), page.height() / height());
    painter.setMode(QCPPainter::pmVectorized);
    // setMode adds a flag, so both modes hold.
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    const QBrush face = QBrush(palette().color(QPalette::Window));
    setBackground(QBrush(Qt::white));
    toPainter(&painter, width(), height());
    setBackground(face);
}

std::vector<BarChart::Point> BarChart::Points(int series) const {
    std::vector<Point> points;
    for (const auto& [rgb, bars] : series_.at(static_cast<size_t>(series)))
        for (const QCPBarsData& point : *bars->data())
            points.push_back({point.key, point.value, QColor::fromRgb(rgb)});
    // Points come grouped by colour, so they are merged by x here; equal x keep the order of the
    // colour map.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.x < b.x; });
    return points;
}

}  // namespace ostrel

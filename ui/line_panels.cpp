// SPDX-License-Identifier: Apache-2.0
#include "ui/line_panels.h"

#include <iterator>

namespace ostrel {

QColor CandidateColour(size_t candidate) {
    static const QColor colours[] = {
        QColor(31, 119, 180),  QColor(214, 39, 40), QColor(44, 160, 44),   QColor(255, 127, 14),
        QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(23, 190, 207),
        QColor(127, 127, 127), QColor(188, 189, 34)};
    const size_t count = std::size(colours);
    // The remainder picks the hue and the quotient one of three shades, 100, 145 or 190. Candidate
    // 23 gets the fourth colour at 190, and candidate 30 looks like candidate 0 again.
    return colours[candidate % count].darker(100 + 45 * static_cast<int>(candidate / count % 3));
}

QString ByteCountLabel(double count) {
    static const struct {
        double unit;
        const char* name;
    } units[] = {{1e9, " G"}, {1e6, " M"}, {1e3, " K"}};
    // Largest unit first, so the first that fits wins: 2500000 reads 2.5 M, and 999 stays bare.
    for (const auto& [unit, name] : units)
        if (count >= unit) return QString::number(count / unit, 'g', 4) + name;
    return QString::number(count, 'g', 4);
}

QString ByteCountTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return ByteCountLabel(tick);
}

LinePanels LayOutLinePanels(QCustomPlot& plot, const QString& title, const QFont& titleFont,
                            const QFont& legendFont) {
    plot.setBackground(Qt::white);
    QCPLayoutGrid* layout = plot.plotLayout();
    layout->clear();
    layout->addElement(0, 0, new QCPTextElement(&plot, title, titleFont));
    auto* panels = new QCPLayoutGrid;
    layout->addElement(1, 0, panels);
    auto* legend = new QCPLegend;
    auto* legendCell = new QCPLayoutGrid;
    layout->addElement(2, 0, legendCell);
    legendCell->addElement(0, 0, legend);
    // Beside the default factor of 1 these are tiny, so the panels' row takes nearly all the spare
    // height.
    layout->setRowStretchFactor(0, 0.001);
    layout->setRowStretchFactor(2, 0.001);
    // The layer is looked up by name in the parent plot, which the legend has only once it sits in
    // the layout.
    legend->setLayer("legend");
    legend->setFont(legendFont);
    legend->setBorderPen(Qt::NoPen);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    return {panels, legend};
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the charts of lines in panels share: a colour per candidate, and the layout of a
// title over a grid of panels over one legend.
#include <qcustomplot.h>

#include <QColor>
#include <QFont>
#include <QString>
#include <cstddef>

namespace ostrel {

// Distinct colours for the first ten, darker shades of them beyond.
QColor CandidateColour(size_t candidate);

// A byte count as the size axes label it: 1, 10, 100, 1 K, 10 K, ... 1 M, 1 G (powers
// of ten, so the logarithmic axes' ticks read whole).
QString ByteCountLabel(double count);

// A logarithmic axis of byte counts, labelled by ByteCountLabel.
class ByteCountTicker : public QCPAxisTickerLog {
  protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
};

struct LinePanels {
    QCPLayoutGrid* panels;  // a cell per panel, filled by the caller
    QCPLegend* legend;      // empty, below the panels
};

// Clears plot's layout and gives it a white background, title in titleFont, a grid for
// the panels and a borderless legend (in legendFont) filled in columns.
LinePanels LayOutLinePanels(QCustomPlot& plot, const QString& title, const QFont& titleFont,
                            const QFont& legendFont);

}  // namespace ostrel

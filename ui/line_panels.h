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

struct LinePanels {
    QCPLayoutGrid* panels;  // a cell per panel, filled by the caller
    QCPLegend* legend;      // empty, below the panels
};

// Clears plot's layout and gives it a white background, title in titleFont, a grid for
// the panels and a borderless legend (in legendFont) filled in columns.
LinePanels LayOutLinePanels(QCustomPlot& plot, const QString& title, const QFont& titleFont,
                            const QFont& legendFont);

}  // namespace ostrel

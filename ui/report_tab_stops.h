// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report page's tab stops. The designed stops are the least; a name too
// long for the first column moves them all right, so that the columns of every
// line still line up, on the screen as on paper.
#include <QFont>
#include <QList>
#include <QTextDocument>

namespace ostrel {

// The stops in points for a first column whose widest name is namePoints wide.
QList<double> ReportTabStopsPoints(double namePoints);

// The width in points of the widest first field (the text before the first tab)
// of the document's lines, in whichever of the fonts is wider on this device.
double WidestNamePoints(const QTextDocument& report, const QList<QFont>& fonts,
                        double pixelsPerInch);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "ui/report_tab_stops.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <algorithm>

namespace ostrel {

namespace {

// Keeps the report's columns clear of long names. WidestNamePoints measures the first fields, and
// ReportTabStopsPoints moves all stops right by what that width lacks.
constexpr double kDesignedStopsPoints[] = {90, 105, 140, 175, 210, 245, 290};
// The least room between a name and the column after it.
constexpr double kNameGapPoints = 6;

}  // namespace

QList<double> ReportTabStopsPoints(double namePoints) {
    // A name of 100 points gives 100 + 6 - 90 = 16, so the stops begin at 106 and 121; up to 84
    // points nothing moves.
    const double shift = std::max(0.0, namePoints + kNameGapPoints - kDesignedStopsPoints[0]);
    QList<double> stops;
    for (double stop : kDesignedStopsPoints) stops.append(stop + shift);
    return stops;
}

double WidestNamePoints(const QTextDocument& report, const QList<QFont>& fonts,
                        double pixelsPerInch) {
    QList<QFontMetricsF> metrics;
    for (const QFont& font : fonts) metrics.append(QFontMetricsF(font));
    double widest = 0;
    for (QTextBlock line = report.begin(); line.isValid(); line = line.next()) {
        const QString text = line.text();
        const qsizetype tab = text.indexOf('\t');
        if (tab < 0) continue;  // a line without columns
        const QString name = text.left(tab);
        for (const QFontMetricsF& metric : metrics)
            widest = std::max(widest, metric.horizontalAdvance(name));
    }
    // An inch has 72 points: 120 pixels at 96 per inch are 90 points.
    return widest * 72 / pixelsPerInch;
}

}  // namespace ostrel

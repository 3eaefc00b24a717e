// SPDX-License-Identifier: Apache-2.0
#pragma once
// Chart1: bar series on a logarithmic size axis. A QCPBars has one brush, so a
// series is a group of QCPBars, one per colour its points use.
#include <qcustomplot.h>

#include <QPrinter>
#include <map>
#include <vector>

namespace ostrel {

class BarChart : public QCustomPlot {
    Q_OBJECT
  public:
    // seriesCount bar series, numbered from 0.
    BarChart(QWidget* parent, int seriesCount);

    void ClearSeries(int series);
    void AddPoint(int series, double x, double y, const QColor& colour);
    void SetBottomAxisMaximum(double maximum);
    void SetTitle(const QString& title);

    // Lines drawn over the bars (other candidates' runs), with a legend naming them;
    // none: the chart as designed, without a legend.
    struct Line {
        QString name;  // in the legend; empty: not in it
        QColor colour;
        Qt::PenStyle style = Qt::SolidLine;
        std::vector<std::pair<double, double>> points;  // x ascending
    };
    void SetOverlay(const std::vector<Line>& lines);
    int OverlayLineCount() const { return static_cast<int>(overlay_.size()); }

    // Changes are drawn only here, so that a run's many points cost one replot per paint.
    void ReplotIfChanged();

    // The chart on a white base, as it is copied to the clipboard.
    QImage ToImageOnWhite();

    // Prints the chart on one page, scaled to the page's width, on white.
    void Print(QPrinter& printer);

    // The points of a series, in ascending x (for tests and the screenshot).
    struct Point {
        double x;
        double y;
        QColor colour;
    };
    std::vector<Point> Points(int series) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static QString SeriesLayer(int series);
    // Lays the legend out in as many columns as the chart's width holds, at least
    // two; a longer name is cut in the middle (both ends tell names apart).
    void FitLegend();
    QCPBars* BarsFor(int series, const QColor& colour);
    void RescaleValueAxis();

    std::vector<std::map<QRgb, QCPBars*>> series_;
    std::vector<QCPGraph*> overlay_;
    std::vector<QString> overlayNames_;  // in full, per overlay line
    QCPTextElement* title_;
    bool changed_ = true;
};

}  // namespace ostrel

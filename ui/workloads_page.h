// SPDX-License-Identifier: Apache-2.0
#pragma once
// The "Workloads" page: a button that runs the selected candidate over the default mixes
// and levels, a grouped bar chart of its MB/s (a group per mix, a bar per level, on a
// logarithmic axis) and the table with the scores.
#include <qcustomplot.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "report/run_data.h"

namespace ostrel {

class WorkloadsPage : public QWidget {
    Q_OBJECT
  public:
    explicit WorkloadsPage(QWidget* parent = nullptr);

    QPushButton& RunButton() { return *runButton_; }
    QCustomPlot& Chart() { return *chart_; }

    // Shows one candidate's run (or the problems that kept it from running) below the notes.
    void Show(const report::WorkloadRun& run, const std::vector<std::string>& notes);
    void ShowText(const std::vector<std::string>& lines);

    // The bars as shown, for tests: per level its MB/s, one value per mix.
    struct Bars {
        QString level;
        std::vector<double> mbPerSecond;
    };
    std::vector<Bars> ShownBars() const;
    QString ShownText() const { return text_->toPlainText(); }

  private:
    QPushButton* runButton_;
    QCustomPlot* chart_;
    QPlainTextEdit* text_;
};

}  // namespace ostrel

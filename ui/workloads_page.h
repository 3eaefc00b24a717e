// SPDX-License-Identifier: Apache-2.0
#pragma once
// The "Workloads" page: a button that runs the selected candidate over the default mixes
// and levels, the list of the runs made since start-up, a grouped bar chart of the
// selected runs' MB/s (a group per mix, a bar per run and level, on one logarithmic axis
// for all runs) and the table with their scores.
#include <qcustomplot.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "report/run_data.h"

namespace ostrel {

class WorkloadsPage : public QWidget {
    Q_OBJECT
  public:
    explicit WorkloadsPage(QWidget* parent = nullptr);

    QPushButton& RunButton() { return *runButton_; }
    QCustomPlot& Chart() { return *chart_; }
    QListWidget& RunList() { return *runList_; }

    // What a mix's tooltip tells: where its sizes come from and their mean.
    struct MixInfo {
        std::string name;
        std::string source;  // the file, from the data folder on
        double meanSize = 0;
    };
    void SetMixes(const std::vector<MixInfo>& mixes);
    QString MixToolTip(const std::string& mix) const;
    // The name under a group: MemmoveGoogleA as "A", Memmove_Fleet as "Fleet".
    static QString ShortMixName(const std::string& mix);

    // Adds one candidate's run to the list, selected, and shows the selected runs; the
    // notes (what kept mixes out, the seed) go above the table.
    void AddRun(const report::WorkloadRun& run, const std::vector<std::string>& notes);
    void ShowText(const std::vector<std::string>& lines);

    // The bars as shown, for tests: per run and level its MB/s, one value per mix.
    struct Bars {
        QString run;
        QString level;
        std::vector<double> mbPerSecond;
    };
    std::vector<Bars> ShownBars() const;
    QString ShownText() const { return text_->toPlainText(); }

  private:
    static QString RunLabel(const report::WorkloadRun& run);
    std::vector<const report::WorkloadRun*> SelectedRuns() const;
    void ShowSelected();
    void DrawChart(const std::vector<const report::WorkloadRun*>& runs);
    void ShowMixToolTip(QMouseEvent* event);

    QPushButton* runButton_;
    QListWidget* runList_;
    QCustomPlot* chart_;
    QPlainTextEdit* text_;
    std::vector<report::WorkloadRun> runs_;
    std::vector<std::string> notes_;
    std::map<std::string, MixInfo> mixes_;
    std::vector<std::string> shownMixes_;  // the chart's groups, in order
    // The value axis over every run in the list, so that a selection never rescales it.
    double lowest_ = 0;
    double highest_ = 0;
};

}  // namespace ostrel

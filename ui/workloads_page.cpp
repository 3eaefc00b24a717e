// SPDX-License-Identifier: Apache-2.0
#include "ui/workloads_page.h"

#include <QFontDatabase>
#include <QVBoxLayout>

#include "report/workload_text.h"

namespace ostrel {

namespace {

const QColor kLevelColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c),
                                QColor(0xff, 0x7f, 0x0e), QColor(0xd6, 0x27, 0x28)};

}  // namespace

WorkloadsPage::WorkloadsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("WorkloadsTabSheet");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    runButton_ = new QPushButton("Run Workloads", this);
    runButton_->setObjectName("WorkloadsButton");
    runButton_->setToolTip(
        "Times the selected candidate over the default size mixes at the levels L1, L2, LLC and DRAM");
    runButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(runButton_);
    chart_ = new QCustomPlot(this);
    chart_->setObjectName("WorkloadsChart");
    chart_->yAxis->setScaleType(QCPAxis::stLogarithmic);
    chart_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    chart_->yAxis->setLabel("MB/s");
    chart_->legend->setVisible(true);
    chart_->legend->setFont(QFont(font().family(), 7));
    chart_->xAxis->setTickLabelRotation(60);
    chart_->xAxis->setTickLabelFont(QFont(font().family(), 7));
    layout->addWidget(chart_, 3);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("WorkloadsText");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text_, 2);
}

void WorkloadsPage::ShowText(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    text_->setPlainText(text.join('\n'));
}

void WorkloadsPage::Show(const report::WorkloadRun& run, const std::vector<std::string>& notes) {
    chart_->clearPlottables();
    const std::vector<report::WorkloadRun> runs = {run};
    const std::vector<std::string> mixes = report::WorkloadMixes(runs);
    const std::vector<std::string> levels = report::WorkloadLevels(runs);
    auto* group = new QCPBarsGroup(chart_);
    double lowest = 0, highest = 0;
    for (size_t l = 0; l < levels.size() && !run.failed; ++l) {
        auto* bars = new QCPBars(chart_->xAxis, chart_->yAxis);
        bars->setName(QString::fromStdString(levels[l]));
        bars->setBrush(kLevelColours[l % std::size(kLevelColours)]);
        bars->setPen(Qt::NoPen);
        bars->setWidth(0.8 / static_cast<double>(levels.size()));
        bars->setBarsGroup(group);
        // A log axis has no zero: the bars stand on the lowest decade shown.
        bars->setBaseValue(1);
        for (const report::WorkloadResult& result : run.results) {
            if (result.level != levels[l]) continue;
            const auto at = std::find(mixes.begin(), mixes.end(), result.mix) - mixes.begin();
            const double value = result.bytesPerSecond / 1024 / 1024;
            bars->addData(static_cast<double>(at + 1), value);
            lowest = lowest == 0 ? value : std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    auto ticker = QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText);
    for (size_t m = 0; m < mixes.size(); ++m)
        ticker->addTick(static_cast<double>(m + 1), QString::fromStdString(mixes[m]));
    chart_->xAxis->setTicker(ticker);
    chart_->xAxis->setRange(0.4, static_cast<double>(mixes.size()) + 0.6);
    if (highest > 0) chart_->yAxis->setRange(std::pow(10, std::floor(std::log10(lowest))), highest * 6);  // room for the legend
    chart_->replot();

    std::vector<std::string> lines = notes;
    if (!run.failed) {
        std::string scores = run.candidate + ", scores:";
        for (const report::WorkloadScore& score : run.scores)
            scores += "  " + score.level + " " + report::MegabytesText(score.bytesPerSecond) + " MB/s";
        lines.push_back(scores);
        lines.emplace_back();
    }
    for (const std::string& line : report::WorkloadTableLines(runs)) lines.push_back(line);
    ShowText(lines);
}

std::vector<WorkloadsPage::Bars> WorkloadsPage::ShownBars() const {
    std::vector<Bars> shown;
    for (int i = 0; i < chart_->plottableCount(); ++i) {
        const auto* bars = qobject_cast<QCPBars*>(chart_->plottable(i));
        if (bars == nullptr) continue;
        Bars entry{bars->name(), {}};
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
            entry.mbPerSecond.push_back(it->value);
        shown.push_back(entry);
    }
    return shown;
}

}  // namespace ostrel

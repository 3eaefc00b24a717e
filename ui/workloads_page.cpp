// SPDX-License-Identifier: Apache-2.0
#include "ui/workloads_page.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "report/workload_text.h"
#include "ui/line_panels.h"

namespace ostrel {

namespace {

// Keeps the workload runs of a session and shows the checked ones as a bar chart and as text.
// AddRun stores a run, widens the value range and adds a checked list item; ShowSelected then
// redraws chart and text, as it does when a check mark changes. The list row, the place in runs_
// and the bar filling share one index, so runs must be appended in step with their items.
// DrawChart also leaves the mix order behind for the tool tips.
const QColor kLevelColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c),
                                QColor(0xff, 0x7f, 0x0e), QColor(0xd6, 0x27, 0x28)};
// Runs side by side differ by their bars' filling; the list shows each run's.
const Qt::BrushStyle kRunFillings[] = {Qt::SolidPattern, Qt::BDiagPattern, Qt::Dense4Pattern,
                                       Qt::CrossPattern, Qt::FDiagPattern, Qt::Dense6Pattern};

// The index is the run's place in the page's list, not among the checked ones, so a run keeps its
// filling when others are unchecked. Fillings repeat after six: runs 0 and 6 are both solid.
Qt::BrushStyle RunFilling(size_t run) {
    return kRunFillings[run % std::size(kRunFillings)];
}

QIcon FillingIcon(Qt::BrushStyle filling) {
    QPixmap swatch(16, 12);
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(Qt::black, filling));
    // The pen adds a pixel to the right and below, so 15 by 11 outlines the whole 16 by 12 swatch.
    painter.drawRect(0, 0, 15, 11);
    return QIcon(swatch);
}

// The checked runs' MB/s in the page's width: a column per mix by its short name and the
// score, a row per level under each run's name. The full tables follow it.
std::vector<std::string> CompactTable(const std::vector<report::WorkloadRun>& runs,
                                      const std::vector<std::string>& mixes,
                                      const std::function<std::string(const report::WorkloadRun&)>& label) {
    // Four characters of level, ten mixes and the score make 4 + 10 * 7 + 7 = 81 characters.
    constexpr int kColumn = 7;
    const auto cell = [](const std::string& text) {
        // Right-aligns in the column but keeps at least one blank: "12345" gets two, while a text
        // of seven or more characters pushes the rest of its row to the right.
        return std::string(static_cast<size_t>(std::max(1, kColumn - static_cast<int>(text.size()))), ' ') + text;
    };
    std::string header = "MB/s";
    for (const std::string& mix : mixes) header += cell(WorkloadsPage::ShortMixName(mix).toStdString());
    std::vector<std::string> lines = {header + cell("Score")};
    for (const report::WorkloadRun& run : runs) {
        if (run.failed) continue;
        lines.push_back(label(run));
        for (const report::WorkloadScore& score : run.scores) {
            std::string row = "  " + score.level;
            // As wide as "MB/s" in the header, so that the columns line up. Longer levels are cut:
            // "LLC" reads "LL" here.
            row.resize(4, ' ');
            for (const std::string& mix : mixes) {
                const auto found = std::find_if(run.results.begin(), run.results.end(), [&](const auto& result) {
                    return result.mix == mix && result.level == score.level;
                });
                // A mix without a result at this level still takes its seven blanks, which keeps
                // later figures under their own headings.
                row += cell(found == run.results.end() ? "" : report::MegabytesText(found->bytesPerSecond));
            }
            lines.push_back(row + cell(report::MegabytesText(score.bytesPerSecond)));
        }
    }
    return lines;
}

constexpr const char* kHint =
    "Mix: sizes real programs move (point at one for its source); level: working set";

}  // namespace

WorkloadsPage::WorkloadsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("WorkloadsTabSheet");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    runButton_ = new QPushButton("Run Workloads", this);
    runButton_->setObjectName("WorkloadsButton");
    runButton_->setToolTip(
        "Times the selected candidate over the default size mixes at the levels L1, L2, LLC and DRAM");
    runButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(runButton_);
    auto* hint = new QLabel(kHint, this);
    hint->setObjectName("WorkloadsHint");
    hint->setToolTip("A mix is a size distribution measured in real programs (data/distributions); "
                     "a level is the working set the moves walk through: L1, L2, the last-level "
                     "cache (LLC) or main memory (DRAM)");
    top->addWidget(hint, 1);
    layout->addLayout(top);

    // The chart and the runs above, the table below; the divider can be moved.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("WorkloadsSplitter");
    split->setChildrenCollapsible(false);
    auto* upper = new QWidget(split);
    auto* row = new QHBoxLayout(upper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    runList_ = new QListWidget(upper);
    runList_->setObjectName("WorkloadsRunList");
    runList_->setToolTip("The runs since start-up; the chart and the table show those checked");
    runList_->setFixedWidth(100);
    runList_->setTextElideMode(Qt::ElideRight);
    runList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ticking or unticking a run arrives here as an item change and redraws both views.
    connect(runList_, &QListWidget::itemChanged, this, [this] { ShowSelected(); });
    row->addWidget(runList_);
    chart_ = new QCustomPlot(upper);
    chart_->setObjectName("WorkloadsChart");
    chart_->yAxis->setScaleType(QCPAxis::stLogarithmic);
    chart_->yAxis->setTicker(QSharedPointer<ByteCountTicker>(new ByteCountTicker));
    chart_->yAxis->setLabel("MB/s");
    chart_->xAxis->setLabel("size mix");
    // A pixel below the window's font: upright names under ten groups in the designed width.
    QFont small = font();
    // A font set in points reports a pixel size of -1; the lower bound gives it 8 pixels.
    small.setPixelSize(std::max(8, font().pixelSize() - 1));
    for (QCPAxis* axis : {chart_->xAxis, chart_->yAxis}) {
        axis->setTickLabelFont(small);
        axis->setLabelFont(small);
        axis->setLabelPadding(1);
    }
    // The legend in a row of its own above the plot, shown once there are bars.
    chart_->axisRect()->insetLayout()->take(chart_->legend);
    // The legend has left the inset layout by now, as an element belongs to one layout at a time.
    // The new row 0 moves the plot area down to row 1.
    chart_->plotLayout()->insertRow(0);
    chart_->plotLayout()->addElement(0, 0, chart_->legend);
    // With next to no stretch the legend row stays at its minimum height and the plot gets the
    // rest.
    chart_->plotLayout()->setRowStretchFactor(0, 0.001);
    chart_->legend->setFont(small);
    chart_->legend->setMargins(QMargins(2, 0, 2, 0));
    chart_->legend->setBorderPen(Qt::NoPen);
    chart_->legend->setBrush(Qt::NoBrush);
    chart_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    // Four entries to a row put the four levels on a single line.
    chart_->legend->setWrap(4);
    chart_->legend->setIconSize(14, 9);
    chart_->legend->setVisible(false);
    // Tool tips need move events while no button is held.
    chart_->setMouseTracking(true);
    connect(chart_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) { ShowMixToolTip(event); });
    row->addWidget(chart_, 1);
    text_ = new QPlainTextEdit(split);
    text_->setObjectName("WorkloadsText");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(9);  // the compact table's 81 characters in the designed width
    text_->setFont(fixed);
    split->addWidget(upper);
    split->addWidget(text_);
    // Extra height is shared three to one in favour of the chart.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
}

// Strips the first matching prefix, so "MemmoveGoogleA" becomes "A". A name that consists of the
// prefix alone stays whole, since an empty tick label would say nothing.
QString WorkloadsPage::ShortMixName(const std::string& mix) {
    for (const std::string prefix : {"MemmoveGoogle", "Memmove_"})
        if (mix.size() > prefix.size() && mix.starts_with(prefix))
            return QString::fromStdString(mix.substr(prefix.size()));
    return QString::fromStdString(mix);
}

// Merges by name: a mix given again replaces its entry, and those not in the new list stay.
void WorkloadsPage::SetMixes(const std::vector<MixInfo>& mixes) {
    for (const MixInfo& mix : mixes) mixes_[mix.name] = mix;
}

// Falls back to the full name for a mix that SetMixes has not described. The mean has one decimal,
// 96 reading as "96.0".
QString WorkloadsPage::MixToolTip(const std::string& mix) const {
    const auto found = mixes_.find(mix);
    if (found == mixes_.end()) return QString::fromStdString(mix);
    return QString("%1: sizes from %2, mean %3 bytes")
        .arg(QString::fromStdString(mix), QString::fromStdString(found->second.source))
        .arg(found->second.meanSize, 0, 'f', 1);
}

// Repetitions count from zero, so the first one reads "#1".
QString WorkloadsPage::RunLabel(const report::WorkloadRun& run) {
    return QString("%1 #%2").arg(QString::fromStdString(run.candidate)).arg(run.repetition + 1);
}

void WorkloadsPage::ShowText(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    text_->setPlainText(text.join('\n'));
}

void WorkloadsPage::AddRun(const report::WorkloadRun& run, const std::vector<std::string>& notes) {
    // The notes of the latest run replace the earlier ones and head the text from then on.
    notes_ = notes;
    runs_.push_back(run);
    for (const report::WorkloadResult& result : run.results) {
        const double value = result.bytesPerSecond / 1024 / 1024;
        // A logarithmic axis cannot show zero or less, and such a value would spoil the lower
        // limit taken with log10.
        if (value <= 0) continue;
        // Zero means that no value has been seen yet. The limits cover unchecked runs as well, so
        // the axis holds still while runs are ticked on and off.
        lowest_ = lowest_ == 0 ? value : std::min(lowest_, value);
        highest_ = std::max(highest_, value);
    }
    // Setting up the item would otherwise fire itemChanged and redraw for a half-made entry; the
    // call at the end redraws once.
    const QSignalBlocker quiet(runList_);
    auto* item = new QListWidgetItem(FillingIcon(RunFilling(runs_.size() - 1)), RunLabel(run), runList_);
    item->setToolTip(RunLabel(run) + (run.failed ? ": failed" : ""));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    runList_->scrollToItem(item);
    ShowSelected();
}

// Returns pointers into runs_, with list row i standing for runs_[i]. They hold until the next run
// is appended, so use them at once and don't store them.
std::vector<const report::WorkloadRun*> WorkloadsPage::SelectedRuns() const {
    std::vector<const report::WorkloadRun*> selected;
    for (int i = 0; i < runList_->count(); ++i)
        if (runList_->item(i)->checkState() == Qt::Checked) selected.push_back(&runs_[static_cast<size_t>(i)]);
    return selected;
}

void WorkloadsPage::ShowSelected() {
    const std::vector<const report::WorkloadRun*> selected = SelectedRuns();
    // The chart needs the original pointers to work out each run's index; the report functions
    // below take copies.
    DrawChart(selected);
    std::vector<report::WorkloadRun> shown;
    for (const report::WorkloadRun* run : selected) shown.push_back(*run);
    std::vector<std::string> lines = notes_;
    for (const report::WorkloadRun& run : shown) {
        if (run.failed) continue;
        std::string scores = RunLabel(run).toStdString() + ", scores:";
        for (const report::WorkloadScore& score : run.scores)
            scores += "  " + score.level + " " + report::MegabytesText(score.bytesPerSecond) + " MB/s";
        lines.push_back(scores);
    }
    // With nothing checked the text is the notes alone.
    if (!shown.empty()) {
        lines.emplace_back();
        const auto label = [](const report::WorkloadRun& run) { return RunLabel(run).toStdString(); };
        for (const std::string& line : CompactTable(shown, report::WorkloadMixes(shown), label))
            lines.push_back(line);
        lines.emplace_back();
        for (const std::string& line : report::WorkloadTableLines(shown)) lines.push_back(line);
    }
    ShowText(lines);
}

void WorkloadsPage::DrawChart(const std::vector<const report::WorkloadRun*>& runs) {
    chart_->clearPlottables();
    std::vector<report::WorkloadRun> copies;
    for (const report::WorkloadRun* run : runs) copies.push_back(*run);
    const std::vector<std::string> mixes = report::WorkloadMixes(copies);
    const std::vector<std::string> levels = report::WorkloadLevels(copies);
    auto* group = new QCPBarsGroup(chart_);
    group->setSpacing(0);
    // Failed runs count here although they draw nothing. Two runs at four levels give eight bars
    // of 0.8 / 8 = 0.1, so a group fills 0.8 of the unit between mixes.
    const size_t bars = std::max<size_t>(1, runs.size() * levels.size());
    bool named = false;
    for (const report::WorkloadRun* run : runs) {
        // The distance from the start of runs_ is the run's index, so the pointers passed in must
        // point into runs_; a pointer to a copy would give a meaningless filling.
        const size_t index = static_cast<size_t>(run - runs_.data());
        bool drawn = false;
        for (size_t l = 0; l < levels.size() && !run->failed; ++l) {
            auto* bar = new QCPBars(chart_->xAxis, chart_->yAxis);
            bar->setName(QString::fromStdString(levels[l]));
            const QColor colour = kLevelColours[l % std::size(kLevelColours)];
            bar->setBrush(QBrush(colour, RunFilling(index)));
            bar->setPen(QPen(colour, 0.5));
            bar->setWidth(0.8 / static_cast<double>(bars));
            bar->setBarsGroup(group);
            // A log axis has no zero: the bars stand on the lowest decade shown.
            bar->setBaseValue(1);
            // The bar's name is already taken by its level, so the run travels as a property,
            // which ShownBars reads back.
            bar->setProperty("run", RunLabel(*run));
            for (const report::WorkloadResult& result : run->results) {
                if (result.level != levels[l]) continue;
                const auto at = std::find(mixes.begin(), mixes.end(), result.mix) - mixes.begin();
                // Mixes stand at 1, 2, 3 and so on, matching the ticks set below.
                bar->addData(static_cast<double>(at + 1), result.bytesPerSecond / 1024 / 1024);
            }
            // The legend names the levels once, by the first run's bars.
            if (named) bar->removeFromLegend();
            drawn = true;
        }
        // Changed after the run's last level, so that all its levels get their legend entries. A
        // failed first run leaves the naming to the next one.
        named = named || drawn;
    }
    chart_->legend->setVisible(named);
    auto ticker = QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText);
    for (size_t m = 0; m < mixes.size(); ++m)
        ticker->addTick(static_cast<double>(m + 1), ShortMixName(mixes[m]));
    chart_->xAxis->setTicker(ticker);
    // Half a unit of room on both sides: three mixes span 0.5 to 3.5, and an empty chart 0.5 to
    // 1.5.
    chart_->xAxis->setRange(0.5, static_cast<double>(std::max<size_t>(mixes.size(), 1)) + 0.5);
    // A highest value above zero means that the lowest is set too, so the logarithm is defined.
    // Values from 850 to 12000 give an axis from 100 to 18000.
    if (highest_ > 0)
        chart_->yAxis->setRange(std::pow(10, std::floor(std::log10(lowest_))), highest_ * 1.5);
    shownMixes_ = mixes;
    chart_->replot();
}

void WorkloadsPage::ShowMixToolTip(QMouseEvent* event) {
    // Rounds to the nearest group: 2.3 belongs to the mix at 2, which is index 1. Positions below
    // the axis count too, so pointing at a mix's name works, while the legend's row above the plot
    // gives no tip.
    const long at = std::lround(chart_->xAxis->pixelToCoord(event->position().x())) - 1;
    if (at < 0 || at >= static_cast<long>(shownMixes_.size()) ||
        event->position().y() < chart_->axisRect()->top()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(event->globalPosition().toPoint(),
                       MixToolTip(shownMixes_[static_cast<size_t>(at)]), chart_);
}

// Reads the bars back from the chart itself. Values come in mix order, but a mix without a result
// leaves no gap, so a position in the list need not equal the mix's index.
std::vector<WorkloadsPage::Bars> WorkloadsPage::ShownBars() const {
    std::vector<Bars> shown;
    for (int i = 0; i < chart_->plottableCount(); ++i) {
        const auto* bars = qobject_cast<QCPBars*>(chart_->plottable(i));
        if (bars == nullptr) continue;
        Bars entry{bars->property("run").toString(), bars->name(), {}};
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
            entry.mbPerSecond.push_back(it->value);
        shown.push_back(entry);
    }
    return shown;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/registry.h"
#include "report/workload_text.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/scoped_env.h"
#include "tests/workload/short_workloads.h"
#include "ui/windows.h"
#include "workload/mix_catalog.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Builds the window anew for each test, in a temporary folder and with short workloads. Error
// messages land in errors_, so a test can tell a failed run from a good one before it reads any
// figures.
class WorkloadsWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }

    void SetUp() override {
        base_ = fs::temp_directory_path() / ("ostrel_workloads_ui_" + std::to_string(getpid()));
        // The process id keeps test processes running at once apart, but an id can come again, so
        // leftovers of an earlier process are removed first.
        fs::remove_all(base_);
        fs::create_directories(base_ / "work");
        previous_ = fs::current_path();
        fs::current_path(base_ / "work");
        // Set before the windows are built, so that settings looked up under XDG_CONFIG_HOME are
        // found in the temporary folder from the start.
        config_ = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", (base_ / "config").string());
        RunSettings settings;
        settings.workloads = test::ShortWorkloadLimits();
        settings.workloadLevels = test::ShortLevels();
        // The function keeps a pointer to the fixture, which is valid as long as the windows are,
        // since TearDown destroys them first.
        settings.showError = [this](const std::string& message) { errors_.push_back(message); };
        windows_ = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                             std::vector<std::string>{}, settings);
        form_ = &windows_->main;
        form_->show();
        QCoreApplication::processEvents();
    }

    // The windows go while their folder still exists, and the process leaves the folder before it
    // is deleted, as the current directory lies inside it.
    void TearDown() override {
        windows_.reset();
        fs::current_path(previous_);
        config_.reset();
        fs::remove_all(base_);
    }

    fs::path base_, previous_;
    std::unique_ptr<test::ScopedEnv> config_;
    std::unique_ptr<Windows> windows_;
    TMainForm* form_ = nullptr;
    std::vector<std::string> errors_;
};

TEST_F(WorkloadsWindow, AThirdPageBesideChartAndReport) {
    auto* pages = form_->findChild<QTabWidget*>("PageControl");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Graph");
    EXPECT_EQ(pages->tabText(1), "Report");
    EXPECT_EQ(pages->tabText(2), "Workloads");
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(WorkloadsWindow, ItsButtonRunsTheSelectedCandidateAndShowsTheFiguresItSaves) {
    // The page is read straight after this, so the run must be finished when click returns.
    form_->Workloads().RunButton().click();
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty vector.
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    auto* pages = form_->findChild<QTabWidget*>("PageControl");
    EXPECT_EQ(pages->currentWidget(), &form_->Workloads());
    EXPECT_EQ(form_->ReportLineCount(), 0);  // the report page is the benchmark's

    // The saved data holds the run; the page shows its figures.
    form_->SaveResults((base_ / "w.json").string());
    std::ifstream file(base_ / "w.json");
    const nlohmann::json document = nlohmann::json::parse(file);
    std::map<std::string, std::vector<double>> byLevel;
    std::map<std::string, double> scores;
    for (const auto& entry : document["benchmarks"]) {
        const std::string name = entry["name"];
        ASSERT_TRUE(name.starts_with("Move_RTL_IA32_1/Workload/")) << name;
        // The level is what follows the last slash of the name; it is the key that joins saved
        // figures and shown bars.
        const std::string level = name.substr(name.rfind('/') + 1);
        // Scores stay in bytes per second, as MegabytesText takes them below. The other figures
        // are turned into the chart's unit here: 1048576 bytes per second become 1.
        if (name.find("/Score/") != std::string::npos)
            scores[level] = entry["bytes_per_second"];
        else
            byLevel[level].push_back(entry["bytes_per_second"].get<double>() / 1024 / 1024);
    }
    const auto bars = form_->Workloads().ShownBars();
    // One run gives one set of bars for each of its two levels.
    ASSERT_EQ(bars.size(), 2u);
    for (const auto& shown : bars) {
        // A level missing from the file yields an empty vector here, which the size check below
        // then reports.
        const std::vector<double>& saved = byLevel[shown.level.toStdString()];
        ASSERT_EQ(shown.mbPerSecond.size(), workload::DefaultMixNames().size());
        ASSERT_EQ(saved.size(), shown.mbPerSecond.size());
        // Figures are compared by position, so the file and the chart must list the mixes in the
        // same order.
        for (size_t i = 0; i < saved.size(); ++i) EXPECT_DOUBLE_EQ(shown.mbPerSecond[i], saved[i]);
    }
    const std::string text = form_->Workloads().ShownText().toStdString();
    for (const auto& [level, score] : scores)
        EXPECT_NE(text.find(level + " " + report::MegabytesText(score) + " MB/s"), std::string::npos)
            << text;
    for (const std::string& mix : workload::DefaultMixNames())
        EXPECT_NE(text.find(mix), std::string::npos) << mix;
}

// At the designed window size the page holds a chart one can read: names upright, a
// legend only once there is something to name, the axis titled, the hint whole.
TEST_F(WorkloadsWindow, IsReadableAtTheDesignedSize) {
    // All the measurements below hold for this size only, so another size stops the test at once.
    ASSERT_EQ(form_->size(), QSize(818, 657));
    auto* pages = form_->findChild<QTabWidget*>("PageControl");
    pages->setCurrentWidget(&form_->Workloads());
    QCoreApplication::processEvents();
    QCustomPlot& chart = form_->Workloads().Chart();
    EXPECT_FALSE(chart.legend->visible());
    EXPECT_NE(chart.xAxis->label(), "");
    const auto* hint = form_->Workloads().findChild<QLabel*>("WorkloadsHint");
    ASSERT_NE(hint, nullptr);
    // A label narrower than its text would cut the hint off.
    EXPECT_GE(hint->width(), hint->fontMetrics().horizontalAdvance(hint->text()));
    EXPECT_NE(hint->toolTip(), "");

    form_->Workloads().RunButton().click();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    QCoreApplication::processEvents();
    // QCustomPlot lays out its legend and axes while it replots, so the positions read below are
    // current only after this.
    chart.replot();
    EXPECT_TRUE(chart.legend->visible());
    // With WL_SHOT set, the window's picture is saved under that path; the checks do not depend on
    // it.
    if (getenv("WL_SHOT")) form_->grab().save(getenv("WL_SHOT"));
    EXPECT_GE(chart.axisRect()->rect().height(), 100);
    EXPECT_EQ(chart.xAxis->tickLabelRotation(), 0);
    // Every group's name fits its group's width.
    const QFontMetrics metrics(chart.xAxis->tickLabelFont());
    // Groups stand at whole numbers on the axis, so the distance from 1 to 2 is the width one name
    // has.
    const double group = chart.xAxis->coordToPixel(2) - chart.xAxis->coordToPixel(1);
    for (const std::string& mix : workload::DefaultMixNames())
        EXPECT_LT(metrics.horizontalAdvance(WorkloadsPage::ShortMixName(mix)), group) << mix;
    // The legend stays off the bars.
    EXPECT_FALSE(chart.legend->outerRect().intersects(chart.axisRect()->rect()));
    // The compact table (from its "MB/s" header on) reads without scrolling sideways.
    auto* text = form_->Workloads().findChild<QPlainTextEdit*>("WorkloadsText");
    const QStringList lines = text->toPlainText().split('\n');
    const auto header = std::find_if(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith("MB/s"); });
    ASSERT_NE(header, lines.end());
    // The table ends at the first empty line or with the text.
    for (auto line = header; line != lines.end() && !line->isEmpty(); ++line)
        EXPECT_LE(text->fontMetrics().horizontalAdvance(*line), text->viewport()->width()) << line->toStdString();
}

TEST_F(WorkloadsWindow, KeepsEveryRunAndShowsTheCheckedOnesSideBySideOnOneAxis) {
    WorkloadsPage& page = form_->Workloads();
    page.RunButton().click();
    // The second run uses the candidate at index 1, so the two runs differ in name.
    form_->SelectSelectorItem(1);
    form_->FunctionSelectComboBoxChange();
    page.RunButton().click();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    ASSERT_EQ(page.RunList().count(), 2);
    // A run has bars for several levels; the set keeps its name once.
    const auto runsShown = [&] {
        std::set<std::string> runs;
        for (const auto& bars : page.ShownBars()) runs.insert(bars.run.toStdString());
        return runs;
    };
    // Runs are numbered for each candidate on its own, so the second run made is also a #1.
    const std::string first = "Move_RTL_IA32_1 #1", second = Candidates()[1].name + " #1";
    EXPECT_EQ(runsShown(), (std::set<std::string>{first, second}));
    // Taken while both runs are shown. It must stay the same when one is hidden, or the heights
    // could no longer be compared by eye.
    const QCPRange axis = page.Chart().yAxis->range();

    page.RunList().item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(runsShown(), std::set<std::string>{second});
    EXPECT_EQ(page.Chart().yAxis->range(), axis);
    EXPECT_EQ(page.ShownText().indexOf(QString::fromStdString(first)), -1);
    // With the last run unchecked there is nothing left to name, so the legend goes too.
    page.RunList().item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(page.ShownBars().empty());
    EXPECT_FALSE(page.Chart().legend->visible());
}

// Needs no window or folder, but the page is a widget and so needs the application first.
TEST(WorkloadsPageNames, ShortUnderTheGroupsWholeInTheToolTips) {
    test::TestApplication();
    // "Memmove_" or "MemmoveGoogle" in front is dropped, other names stay as they are.
    // "MemmoveGoogle" alone stays whole, as nothing would be left of it.
    const struct {
        const char* mix;
        const char* shown;
    } names[] = {{"MemmoveGoogleA", "A"}, {"Memmove_Fleet", "Fleet"}, {"Memmove_3", "3"},
                 {"SPEC2017", "SPEC2017"}, {"MemmoveGoogle", "MemmoveGoogle"}};
    for (const auto& name : names)
        EXPECT_EQ(WorkloadsPage::ShortMixName(name.mix).toStdString(), name.shown) << name.mix;
    WorkloadsPage page;
    // The mean is shown with one decimal, so 23.46 becomes 23.5.
    page.SetMixes({{"MemmoveGoogleA", "llvm/MemmoveGoogleA.csv", 23.46}});
    EXPECT_EQ(page.MixToolTip("MemmoveGoogleA").toStdString(),
              "MemmoveGoogleA: sizes from llvm/MemmoveGoogleA.csv, mean 23.5 bytes");
    // A mix the page was not told about gets its bare name.
    EXPECT_EQ(page.MixToolTip("Other").toStdString(), "Other");
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
// The other candidates' runs over the chart: off as designed, on with the check box.
#include "ui/chart_overlay.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <optional>

#include "tests/benchmark/stepping_counter.h"
#include "tests/report/sample_run.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/work_folder.h"
#include "tests/validation/short_limits.h"
#include "ui/bar_chart.h"
#include "ui/windows.h"

namespace ostrel {
namespace {

// Covers the overlay at three levels: which recorded runs OverlayLines turns into lines, how the
// form shows them as the check box and the selection change, and how BarChart lays out their
// legend. The form keeps its finished runs for as long as the windows live, so in the fixture's
// test each step builds on the runs before it. The legend test uses a bare chart and needs no
// runs.
TEST(OverlayLines, TheLatestCompleteRunOfEveryOtherCandidateALinePerSubBenchmark) {
    report::RunData data;
    data.benchmarks = {report::test::Run("Move_A", 0, 1), report::test::Run("Move_A", 1, 2),
                       report::test::Run("Move_B", 0, 1), report::test::Run("Move_Selected", 0, 1),
                       report::test::Run("Move_C", 0, 1)};
    // The changed speed tells Move_A's two runs apart: the point (1024, 500) below can come only
    // from the second one.
    data.benchmarks[1].sizes[0].mbPerSecond = 500;  // Move_A's latest run
    // Index 4 is Move_C. Its only run failed, so it has no complete run to show and gets no line.
    data.benchmarks[4].failed = true;
    const auto lines = OverlayLines(data, "Move_Selected");
    // The sample measures sub-benchmarks 1 and 4: two lines per candidate, A and B.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].name, "Move_A");
    EXPECT_EQ(lines[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(lines[0].points, (std::vector<std::pair<double, double>>{{1024, 500}}));
    EXPECT_EQ(lines[1].name, "");  // one legend entry per candidate
    // A candidate's second line has a darker shade of its colour, red 128 after 255.
    EXPECT_EQ(lines[1].colour, QColor(128, 0, 0));
    // Sub-benchmark 4's size 1 twice: one point.
    EXPECT_EQ(lines[1].points.size(), 2u);
    EXPECT_EQ(lines[2].name, "Move_B");
    // Candidates also differ in line style, compared here between the first lines of Move_B and
    // Move_A.
    EXPECT_NE(lines[2].style, lines[0].style);
}

class ChartOverlay : public testing::Test {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }
    void SetUp() override {
        folder_.emplace("ostrel_overlay");
        RunSettings settings;
        settings.validation = test::ShortLimits();
        settings.bench.counter = &counter_;
        settings.bench.repetitions = test::kShortRepetitions;
        settings.bench.sleep = [](uint32_t) {};
        windows_ = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                             std::vector<std::string>{}, std::move(settings));
        windows_->main.show();
    }
    void TearDown() override {
        // The windows go before the folder, and before counter_, whose address their settings
        // hold.
        windows_.reset();
        folder_.reset();
    }
    // Selects and runs one candidate as a user would. The selection handler is called directly
    // after the item is set, and the tests read the chart right after the click without waiting.
    void Benchmark(int candidate) {
        windows_->main.SelectSelectorItem(candidate);
        windows_->main.FunctionSelectComboBoxChange();
        windows_->main.findChild<QPushButton*>("BenchmarkButton")->click();
    }

    std::optional<test::WorkFolder> folder_;
    std::unique_ptr<Windows> windows_;
    test::SteppingCounter counter_{1'000'000'000, 1'000};
};

TEST_F(ChartOverlay, IsOffByDefaultAndShowsTheOthersWhenChecked) {
    TMainForm& form = windows_->main;
    Benchmark(0);
    Benchmark(1);
    EXPECT_FALSE(form.OverlayCheck().isChecked());
    // Candidate 0 already has a run to show at this point, so the zero comes from the unchecked
    // box and not from a lack of data.
    EXPECT_EQ(form.Chart().OverlayLineCount(), 0);
    EXPECT_FALSE(form.Chart().legend->visible());

    form.OverlayCheck().setChecked(true);
    EXPECT_EQ(form.Chart().OverlayLineCount(), 4);  // candidate 0's four sub-benchmarks
    EXPECT_TRUE(form.Chart().legend->visible());
    // Another selection: both earlier candidates are the others now.
    form.SelectSelectorItem(2);
    form.FunctionSelectComboBoxChange();
    // Candidates 0 and 1 with four lines each. Candidate 2 is selected and would be left out even
    // if it had a run.
    EXPECT_EQ(form.Chart().OverlayLineCount(), 8);
    // A run that ends adds itself for the next selection.
    Benchmark(2);
    form.SelectSelectorItem(3);
    form.FunctionSelectComboBoxChange();
    // Three candidates have run and none of them is selected: 3 x 4 = 12 lines.
    EXPECT_EQ(form.Chart().OverlayLineCount(), 12);

    form.OverlayCheck().setChecked(false);
    EXPECT_EQ(form.Chart().OverlayLineCount(), 0);
    EXPECT_FALSE(form.Chart().legend->visible());
}

// Long names keep the legend off the plot and inside the chart, whatever their number.
TEST(BarChartLegend, StaysBelowThePlotAndInsideTheChart) {
    test::TestApplication();
    const QString longName = "Move_LONG_NAME_OF_A_LOADED_CANDIDATE_THAT_GOES_ON_AND_ON_12345";
    for (const int lines : {1, 3, 6}) {
        BarChart chart(nullptr, 4);
        chart.resize(465, 273);
        chart.show();
        chart.replot();
        // The height without an overlay is the reference for both later checks. It is read after a
        // replot because the layout is worked out there.
        const int plotHeight = chart.axisRect()->rect().height();
        std::vector<BarChart::Line> overlay;
        for (int i = 0; i < lines; ++i)
            overlay.push_back({longName + QString::number(i), Qt::red, Qt::DashLine, {{16, 1}, {1024, 2}}});
        chart.SetOverlay(overlay);
        chart.replot();
        const QRect legend = chart.legend->outerRect();
        EXPECT_TRUE(chart.rect().contains(legend))
            << lines << ": " << legend.width() << " x " << legend.height() << " at " << legend.x() << ", " << legend.y();
        EXPECT_FALSE(legend.intersects(chart.axisRect()->outerRect())) << lines;
        // The legend may take at most half of the plot's height: a plot of 200 pixels has to keep
        // 100.
        EXPECT_GE(2 * chart.axisRect()->rect().height(), plotHeight) << lines;
        // A long name keeps its two ends.
        ASSERT_GE(chart.legend->itemCount(), lines);
        // Item 0 belongs to the first line, whose name got the number 0 appended, so its end is
        // "12345" followed by "0". The middle may be shortened.
        const QString shown =
            qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(0))->plottable()->name();
        EXPECT_TRUE(shown.startsWith("Move_LONG_") && shown.endsWith("123450")) << shown.toStdString();
        chart.SetOverlay({});
        chart.replot();
        EXPECT_FALSE(chart.legend->visible());
        // Clearing the overlay has to give the plot back its exact height, not only hide the
        // legend.
        EXPECT_EQ(chart.axisRect()->rect().height(), plotHeight) << lines;
    }
}

}  // namespace
}  // namespace ostrel

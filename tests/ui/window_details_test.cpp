// SPDX-License-Identifier: Apache-2.0
// The window's details as a person using it meets them: tooltips of long
// results, the report's columns, the chart's layers, the keys on buttons, the
// look during a run, the reason of a failed benchmark, the labels in their frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>
#include <optional>

#include "app/registry.h"
#include "tests/benchmark/stepping_counter.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/work_folder.h"
#include "tests/validation/short_limits.h"
#include "ui/windows.h"

namespace ostrel {
namespace {

// The longest name a candidate library may give, in the widest letters.
const std::string kLongName = "Move_WIDEST_" + std::string(51, 'W');

// Each test works on its own folder and its own window. Open builds the window and must come
// before Find, which looks for controls inside it. The selected move function belongs to the whole
// process, so it is put back to 0 both before and after a test.
class WindowDetails : public testing::Test {
  protected:
    // Qt needs its application object before the first widget is built, so this runs ahead of
    // every test.
    static void SetUpTestSuite() { test::TestApplication(); }

    // The folder is made before a test can call Open, so the windows meet the temporary current
    // directory and settings folder from the start.
    void SetUp() override {
        folder_.emplace("ostrel_wd");
        SelectMoveFunction(0);
    }
    // The windows go first, while the temporary directory and settings folder still stand; only
    // then are the old ones restored and the folder removed.
    void TearDown() override {
        windows_.reset();
        folder_.reset();
        SelectMoveFunction(0);
    }

    // A second call replaces the first window, so the returned reference holds until the next Open
    // or TearDown.
    TMainForm& Open(RunSettings settings = {}) {
        windows_ = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                             std::vector<std::string>{}, std::move(settings));
        windows_->main.show();
        // A widget has the keyboard focus only in the active window, and the focus tests rely on
        // that. Handling the events afterwards lets showing and activation finish before a test
        // looks.
        QApplication::setActiveWindow(&windows_->main);
        QCoreApplication::processEvents();
        return windows_->main;
    }
    // A control of the right name but another type counts as missing too. The exception makes the
    // test fail with the name instead of crashing on a null pointer.
    template <typename T = QWidget>
    T& Find(const char* name) {
        T* widget = windows_->main.findChild<T*>(name);
        if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }

    std::optional<test::WorkFolder> folder_;
    std::unique_ptr<Windows> windows_;
};

// The list runs from 100000 to 147856: 49 numbers of six digits, each with a semicolon, make 343
// characters without one space to wrap at.
TEST_F(WindowDetails, ALongResultShowsWholeInATooltipOfBoundedWidth) {
    TMainForm& form = Open();
    QString list;
    for (int i = 0; i < 49; ++i) list += QString::number(100'000 + i * 997) + ";";
    form.RunCommand(
        [&] { form.SetEditText(Control::SummedNoOfMBytesPerSecEdit, list.toStdString()); });
    QLineEdit& field = Find<QLineEdit>("SummedNoOfMBytesPerSecEdit");
    const QString tip = field.toolTip();
    // Zero-width spaces (U+200B) may stand in the tooltip as places to break a line, so they are
    // taken out; what is left must equal the list exactly.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText().remove(QChar(0x200B)), list);

    QToolTip::showText(field.mapToGlobal(field.rect().center()), tip, &field);
    QCoreApplication::processEvents();
    QWidget* shown = nullptr;
    // Qt shows tooltips in a private class, QTipLabel, so it can be found only by class name among
    // the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible()) shown = widget;
    ASSERT_NE(shown, nullptr);
    const int oneLine = field.fontMetrics().horizontalAdvance(list);
    // At no more than a third of the one-line width the list needs at least three lines, which the
    // height check below confirms.
    EXPECT_LE(shown->width(), oneLine / 3);
    EXPECT_GE(shown->height(), 3 * field.fontMetrics().height());
    EXPECT_TRUE(field.screen()->geometry().contains(shown->geometry()));
    QToolTip::hideText();
}

TEST_F(WindowDetails, ReportLinesStayUnwrappedAndAlignedForTheLongestName) {
    TMainForm& form = Open();
    // Seven fields with a tab before each, which is why the loop below makes seven passes.
    const std::string fields = "\t0\t100\t200\t300\t40\t50\t690";
    form.AddReportLine(kLongName + fields);
    form.AddReportLine("Move_RTL_IA32_1" + fields);
    // Lines and scroll bar are measured only after the page is in front and its events are
    // handled, since the scroll range depends on the size the page gets.
    form.ShowPage(Control::ReportTabSheet);
    QCoreApplication::processEvents();
    auto& report = Find<QPlainTextEdit>("ReportRichEdit");
    const QTextBlock first = report.document()->firstBlock();
    const QTextBlock second = first.next();
    ASSERT_EQ(first.layout()->lineCount(), 1);
    ASSERT_EQ(second.layout()->lineCount(), 1);
    const double nameWidth =
        report.fontMetrics().horizontalAdvance(QString::fromStdString(kLongName));
    const int nameLength = static_cast<int>(kLongName.size());
    const int shortLength = static_cast<int>(std::string("Move_RTL_IA32_1").size());
    const QTextLine long_ = first.layout()->lineAt(0);
    const QTextLine short_ = second.layout()->lineAt(0);
    // The position just after the first tab must lie beyond the name's own width, or the first
    // field would touch the name.
    EXPECT_GT(long_.cursorToX(nameLength + 1), nameWidth);
    // Field by field the two lines start at the same place.
    for (int field = 0, longAt = nameLength, shortAt = shortLength; field < 7; ++field) {
        // longAt and shortAt stand on the tab before a field, so one further is the field's first
        // character. The first pass compares positions 64 and 16, after names of 63 and 15
        // characters.
        EXPECT_NEAR(long_.cursorToX(longAt + 1), short_.cursorToX(shortAt + 1), 0.5) << field;
        // The search starts behind the current tab, or it would find the same one again. In the
        // long line it goes from 63 to 65, as the field "0" is one character.
        longAt = static_cast<int>(first.text().indexOf('\t', longAt + 1));
        shortAt = static_cast<int>(second.text().indexOf('\t', shortAt + 1));
        if (longAt < 0) break;
    }
    EXPECT_GT(report.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(report.horizontalScrollBar()->value(), 0);  // the names in view

    // Without the long name the designed stops are back.
    form.ClearReport();
    form.AddReportLine("Move_RTL_IA32_1" + fields);
    const QTextLine line = report.document()->firstBlock().layout()->lineAt(0);
    // Measuring from the line's start leaves the document's margin out. The stop is 90 points,
    // which at 96 dots per inch is 90 * 96 / 72 = 120 pixels.
    EXPECT_NEAR(line.cursorToX(shortLength + 1) - line.cursorToX(0),
                90 * report.logicalDpiX() / 72.0, 1.0);
}

TEST_F(WindowDetails, LaterSeriesAreDrawnOverEarlierOnesWhicheverCameFirst) {
    TMainForm& form = Open();
    // Sub-benchmark 3 alone first, then a benchmark: its green bars must stay on top.
    form.AddSeriesPoint(Control::Series3, 100, 50, kGreen);
    // Drawn in order of arrival, this bar of 100 would cover the green one of 50 at the same place
    // completely.
    form.AddSeriesPoint(Control::Series1, 100, 100, kRed);
    form.AddSeriesPoint(Control::Series5, 1000, 30, kMaroon);
    form.AddSeriesPoint(Control::Series2, 1000, 60, kBlue);
    BarChart& chart = form.Chart();
    const QImage image = chart.ToImageOnWhite();
    // Takes chart coordinates and lets the axes turn them into pixels, so the picture must have
    // the chart's own size.
    auto colourAt = [&](double x, double y) {
        return QColor(image.pixel(static_cast<int>(chart.xAxis->coordToPixel(x)),
                                  static_cast<int>(chart.yAxis->coordToPixel(y))));
    };
    // At 100 both bars reach 25, where green must win, and only the red one reaches 75. At 1000
    // maroon wins at 15, and only blue reaches 45.
    EXPECT_EQ(colourAt(100, 25), QColor(0, 128, 0));
    EXPECT_EQ(colourAt(100, 75), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(1000, 15), QColor(128, 0, 0));
    EXPECT_EQ(colourAt(1000, 45), QColor(0, 0, 255));
    EXPECT_TRUE(chart.xAxis->label().contains("[bytes]"));
    EXPECT_TRUE(chart.yAxis->label().contains("[MB/s]"));
}

TEST_F(WindowDetails, EnterAndKeypadEnterPressTheFocusedButton) {
    TMainForm& form = Open();
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        // This one closes the window, so it is tried last, outside the loop.
        if (button->objectName() == "CloseBitBtn") continue;
        QSignalSpy clicks(button, &QPushButton::clicked);
        // Inside a running command the click is counted and the command ignored.
        form.RunCommand([&] {
            button->setFocus();
            // Qt has separate key codes for Return and the keypad's Enter; one press of each makes
            // the two clicks expected.
            QTest::keyClick(button, Qt::Key_Return);
            QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        });
        EXPECT_EQ(clicks.count(), 2) << button->objectName().toStdString();
    }
    auto& close = Find<QPushButton>("CloseBitBtn");
    close.setFocus();
    QTest::keyClick(&close, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowDetails, TheFocusedButtonShowsItFromTheStart) {
    Open();
    auto& benchmark = Find<QPushButton>("BenchmarkButton");
    ASSERT_TRUE(benchmark.hasFocus());
    const QImage focused = benchmark.grab().toImage();
    // The same button is pictured with and without the focus, so the pictures differ only if the
    // focus is drawn.
    Find<QPushButton>("BenchmarkTwiceButton").setFocus(Qt::MouseFocusReason);
    EXPECT_NE(benchmark.grab().toImage(), focused);
}

// What the window showed at one moment of a run.
struct Look {
    // A widget without a cursor of its own reports its parent's, so tabs and close would show the
    // form's wait cursor unless they set another.
    Qt::CursorShape window, tabs, close;
    std::vector<std::string> enabled;
    bool focusInAnEdit = false;
};

// The controls must exist, as the pointers are used unchecked. Names are kept in the order of the
// given list, so results can be compared as whole vectors.
Look LookOf(TMainForm& form, const std::vector<const char*>& controls) {
    Look look{form.cursor().shape(),
              form.findChild<QTabWidget*>("PageControl")->tabBar()->cursor().shape(),
              form.findChild<QWidget*>("CloseBitBtn")->cursor().shape(),
              {}};
    for (const char* name : controls)
        if (form.findChild<QWidget*>(name)->isEnabled()) look.enabled.emplace_back(name);
    // The cast gives null both for another kind of widget and for no focus at all, and both count
    // as not in an edit.
    look.focusInAnEdit = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
    return look;
}

// The lists of working controls in the test below must follow this order.
const std::vector<const char*> kCommands = {"ValidateButton",
                                            "ValidateAllButton",
                                            "BenchmarkButton",
                                            "BenchmarkTwiceButton",
                                            "BenchThreeTimesButton",
                                            "BenchmarkAllButton",
                                            "SubBenchmark1SpeedButton",
                                            "SubBenchmark5SpeedButton",
                                            "FunctionSelectComboBox",
                                            "SaveTestResultsSpeedButton",
                                            "PrintSpeedButton",
                                            "ShowOptionsSpeedButton",
                                            "CopyChartToClipboardSpeedButton",
                                            "CloseBitBtn",
                                            "PageControl"};

TEST_F(WindowDetails, DuringARunTheWindowLooksBusyAndTheIgnoredCommandsAreGrey) {
    test::SteppingCounter counter{1'000'000'000, 1'000};
    RunSettings settings;
    settings.validation = test::ShortLimits();
    // The settings hold a pointer, not a copy, so the counter has to live through the runs.
    settings.bench.counter = &counter;
    settings.bench.repetitions = test::kShortRepetitions;
    TMainForm& form = Open(std::move(settings));
    const Look before = LookOf(form, kCommands);
    // Everything is enabled at first, so the same count after a run means that all of it came
    // back.
    ASSERT_EQ(before.enabled.size(), kCommands.size());

    const struct {
        const char* button;
        std::vector<std::string> working;
    } runs[] = {
        {"ValidateButton", {"CloseBitBtn", "PageControl"}},
        {"SubBenchmark5SpeedButton",
         {"CopyChartToClipboardSpeedButton", "CloseBitBtn", "PageControl"}},
    };
    for (const auto& run : runs) {
        std::optional<Look> during;
        // The timer is queued before the click and fires only when events are handled. The test
        // handles none itself, so a look is taken only if the run does so before click returns.
        QTimer::singleShot(0, &form, [&] { during = LookOf(form, kCommands); });
        auto& button = Find<QAbstractButton>(run.button);
        button.setFocus();
        button.click();
        ASSERT_TRUE(during.has_value()) << run.button;
        EXPECT_EQ(during->window, Qt::WaitCursor) << run.button;
        EXPECT_EQ(during->tabs, Qt::ArrowCursor) << run.button;
        EXPECT_EQ(during->close, Qt::ArrowCursor) << run.button;
        EXPECT_EQ(during->enabled, run.working) << run.button;
        // Qt moves the focus on when the focused button is disabled; it must not land in an edit
        // field.
        EXPECT_FALSE(during->focusInAnEdit) << run.button;

        const Look after = LookOf(form, kCommands);
        EXPECT_EQ(after.enabled.size(), kCommands.size()) << run.button;
        EXPECT_EQ(after.window, Qt::ArrowCursor) << run.button;
        if (button.focusPolicy() != Qt::NoFocus) {
            EXPECT_TRUE(button.hasFocus()) << run.button;
        }
    }
}

TEST_F(WindowDetails, AFailedBenchmarkTellsItsReasonInTheStatusBarOnly) {
    test::SteppingCounter counter{1'000'000'000, 1'000};
    counter.failFrequencyRead = 1;
    RunSettings settings;
    settings.bench.counter = &counter;
    TMainForm& form = Open(std::move(settings));
    // The checks below follow without handling events, so the run has to be over when click
    // returns.
    Find<QPushButton>("BenchmarkButton").click();
    EXPECT_EQ(Find<QStatusBar>("StatusBar1").currentMessage(),
              "Stopped on exception: QueryPerformanceFrequency failed");
    ASSERT_EQ(form.ReportLineCount(), 1);
    EXPECT_EQ(form.ReportLine(0), "Move_RTL_IA32_1\tFailed");
}

// The first row of a picture that is mostly not the background: a frame's top line.
int FirstLineRow(const QImage& image, QRgb background) {
    for (int y = 0; y < image.height(); ++y) {
        // Counts pixels more than 16 grey levels darker than the background: on 240, those below
        // 224. Lighter ones do not count.
        int other = 0;
        for (int x = 0; x < image.width(); ++x)
            other += qGray(image.pixel(x, y)) < qGray(background) - 16;
        // More than half the width is asked, so that a short title's letters are not taken for the
        // line: 101 pixels of 200.
        if (other > image.width() / 2) return y;
    }
    return -1;
}

TEST_F(WindowDetails, LabelsStandInsideTheirGroupsFrames) {
    TMainForm& form = Open();
    for (QGroupBox* group : form.findChildren<QGroupBox*>()) {
        const QImage image = group->grab().toImage();
        const int line = FirstLineRow(image, group->palette().color(QPalette::Window).rgb());
        // Without this check a -1 would let every label below row 0 pass.
        ASSERT_GE(line, 0) << group->objectName().toStdString();
        for (QLabel* label : group->findChildren<QLabel*>())
            EXPECT_GT(label->y(), line + 1) << label->text().toStdString();
    }
}

}  // namespace
}  // namespace ostrel

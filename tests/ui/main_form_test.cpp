// SPDX-License-Identifier: Apache-2.0
#include "ui/main_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/clear_results.h"
#include "app/registry.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/scoped_env.h"
#include "ui/windows.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Every edit of the main window: exactly the fields ClearResults empties.
const Control kEdits[] = {
    Control::RunTimeEdit,
    Control::NoOfMBytesPerSecEdit,
    Control::ArraySizeLabeledEdit,
    Control::AddressSourceEdit,
    Control::AddressDestEdit,
    Control::NoOfMBytesPerSecTotalEdit,
    Control::NoOfMBytesPerSecMinEdit,
    Control::NoOfMBytesPerSecMaxEdit,
    Control::NoOfMBytesPerSecAverageEdit,
    Control::SubBenchmark1Edit,
    Control::SubBenchmark2Edit,
    Control::SubBenchmark3Edit,
    Control::SubBenchmark4Edit,
    Control::SubBenchmark5Edit,
    Control::BenchmarkEdit,
    Control::BestBenchmarkEdit,
    Control::ErrorEdit,
    Control::SummedArraySizeEdit,
    Control::SummedNoOfMBytesPerSecEdit,
    Control::AllBenchmarkEdit,
};

// Gives the Qt object name of an edit, by which Edit finds the widget; it also labels failures.
// The cases must cover every entry of kEdits, because other controls get an empty name that finds
// no particular widget.
const char* EditName(Control edit) {
    switch (edit) {
        case Control::RunTimeEdit:
            return "RunTimeEdit";
        case Control::NoOfMBytesPerSecEdit:
            return "NoOfMBytesPerSecEdit";
        case Control::ArraySizeLabeledEdit:
            return "ArraySizeLabeledEdit";
        case Control::AddressSourceEdit:
            return "AddressSourceEdit";
        case Control::AddressDestEdit:
            return "AddressDestEdit";
        case Control::NoOfMBytesPerSecTotalEdit:
            return "NoOfMBytesPerSecTotalEdit";
        case Control::NoOfMBytesPerSecMinEdit:
            return "NoOfMBytesPerSecMinEdit";
        case Control::NoOfMBytesPerSecMaxEdit:
            return "NoOfMBytesPerSecMaxEdit";
        case Control::NoOfMBytesPerSecAverageEdit:
            return "NoOfMBytesPerSecAverageEdit";
        case Control::SubBenchmark1Edit:
            return "SubBenchmark1Edit";
        case Control::SubBenchmark2Edit:
            return "SubBenchmark2Edit";
        case Control::SubBenchmark3Edit:
            return "SubBenchmark3Edit";
        case Control::SubBenchmark4Edit:
            return "SubBenchmark4Edit";
        case Control::SubBenchmark5Edit:
            return "SubBenchmark5Edit";
        case Control::BenchmarkEdit:
            return "BenchmarkEdit";
        case Control::BestBenchmarkEdit:
            return "BestBenchmarkEdit";
        case Control::ErrorEdit:
            return "ErrorEdit";
        case Control::SummedArraySizeEdit:
            return "SummedArraySizeEdit";
        case Control::SummedNoOfMBytesPerSecEdit:
            return "SummedNoOfMBytesPerSecEdit";
        case Control::AllBenchmarkEdit:
            return "AllBenchmarkEdit";
        default:
            return "";
    }
}

// Opens a real main window for each test, in a folder and with settings of its own. Tests act on
// it as a user would, through widgets found by their object names, or through the form's own
// methods, as a command does. The window, the current directory, the environment and the list of
// candidates are shared by the whole process, so TearDown has to put each of them back.
class MainWindow : public testing::Test {
  protected:
    // Runs once before the first test of the suite, as Qt needs its application object before any
    // widget is created.
    static void SetUpTestSuite() { test::TestApplication(); }

    void SetUp() override {
        base_ = fs::temp_directory_path() / ("ostrel_ui_" + std::to_string(getpid()));
        // Clears what a process with the same id may have left, so that checks for files start
        // from nothing.
        fs::remove_all(base_);
        directory_ = base_ / "work";
        fs::create_directories(directory_);
        previous_ = fs::current_path();
        // Files with a relative name now land in the test's own folder, where tests can look for
        // them.
        fs::current_path(directory_);
        // Keeps the tests away from the user's own settings. The folder does not exist yet, so the
        // window starts with the defaults.
        config_ = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", (base_ / "config").string());
        SelectMoveFunction(5);  // the window must select candidate 0 itself
        windows = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                            std::vector<std::string>{});
        // Points into windows, so it dangles as soon as that is reset and must be set again after
        // a new one is built.
        form = &windows->main;
        form->show();
        // Lets Qt handle the events of showing, so that layout and focus are settled when the test
        // begins.
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        // The window goes first, while the candidates, the folder and the settings it was built
        // with are still there. The current directory is left before its folder is deleted at the
        // end.
        windows.reset();
        RemoveAddedCandidates();
        fs::current_path(previous_);
        config_.reset();
        fs::remove_all(base_);
    }

    template <typename T = QWidget>
    T& Find(const char* name) {
        T* widget = form->findChild<T*>(name);
        // A misspelt name ends the test with a message that says which control is missing, instead
        // of a crash on a null reference.
        if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
    QLineEdit& Edit(Control edit) { return Find<QLineEdit>(EditName(edit)); }
    QComboBox& Selector() { return Find<QComboBox>("FunctionSelectComboBox"); }
    // Types into the selector as a user does (it has the focus), then lets the
    // window handle what follows the keys.
    void Type(const char* text) {
        // A widget gets the keyboard focus only in the active window.
        QApplication::setActiveWindow(form);
        Selector().setFocus();
        // The keys then replace the current name instead of being added to it.
        Selector().lineEdit()->selectAll();
        QTest::keyClicks(Selector().lineEdit(), text);
        // Runs the event loop for a moment, since the window acts on the text after the keys and
        // not within keyClicks.
        QTest::qWait(20);
    }
    QColor ErrorEditColour() { return Edit(Control::ErrorEdit).palette().color(QPalette::Base); }

    fs::path base_;
    fs::path directory_;  // the current directory, where logs and results go
    fs::path previous_;
    std::unique_ptr<test::ScopedEnv> config_;
    std::unique_ptr<Windows> windows;
    TMainForm* form = nullptr;
};

TEST_F(MainWindow, OpensEmptyWithCandidateZeroAndTheGraphInFront) {
    for (Control edit : kEdits) EXPECT_EQ(Edit(edit).text(), "") << EditName(edit);
    EXPECT_EQ(form->ReportLineCount(), 0);
    EXPECT_EQ(Find<QTabWidget>("PageControl").currentWidget()->objectName(), "GraphTabSheet");
    EXPECT_EQ(Selector().currentText(), "Move_RTL_IA32_1");
    ASSERT_EQ(Selector().count(), CandidateCount());
    // The position in the list is the index into Candidates(), which is what makes selecting by
    // index valid in the other tests.
    for (int i = 0; i < CandidateCount(); ++i)
        EXPECT_EQ(Selector().itemText(i).toStdString(), Candidates()[static_cast<size_t>(i)].name);
    // The open list shows every candidate without scrolling.
    EXPECT_GE(Selector().maxVisibleItems(), CandidateCount());
    // SetUp had chosen candidate 5, so the window itself has set this.
    EXPECT_EQ(CurrentMoveFunction, Candidates()[0].routine);
    EXPECT_EQ(form->windowTitle(),
              "Ostrel 9.4.1   (GCC 12.2.0 with R- Q- O+) (Blended_SSE2 : Intel MMX SSE SSE2 SSE3)");
    EXPECT_TRUE(form->windowTitle().endsWith(" : Intel MMX SSE SSE2 SSE3)"));
    EXPECT_EQ(form->focusWidget(), &Find("BenchmarkButton"));
    EXPECT_EQ(form->State().CacheSizeBytes, 2048 * 1024);
    EXPECT_EQ(form->State().ResultsFileName, "Move_9.4.1_Results_Blended_SSE2_Intel_F6_M15.txt");
    EXPECT_TRUE(form->State().LogLines.empty());
    // The chart numbers its series from 0 without a gap: Series1, Series2 and Series3 are 0 to 2,
    // and Series5 is 3.
    for (int series = 0; series < 4; ++series) EXPECT_TRUE(form->Chart().Points(series).empty());
}

// A control and its expected rectangle. Qt gives a geometry relative to the parent, so an edit in
// a group box is measured from the corner of that box.
struct Placement {
    const char* name;
    QRect geometry;
};

TEST_F(MainWindow, ControlsStandWhereTheyAreDesigned) {
    EXPECT_EQ(form->size(), QSize(818, 657));
    const Placement placements[] = {
        {"Panel1", {0, 0, 818, 41}},
        {"SaveTestResultsSpeedButton", {16, 8, 23, 22}},
        {"CopyChartToClipboardSpeedButton", {112, 8, 23, 22}},
        {"FunctionSelectComboBox", {480, 8, 145, 21}},
        {"RunResultsGroupBox", {8, 48, 153, 233}},
        {"AddressDestEdit", {16, 200, 121, 21}},
        {"RunStatisticsGroupBox", {8, 288, 153, 185}},
        {"NoOfMBytesPerSecAverageEdit", {16, 152, 121, 21}},
        {"PageControl", {168, 48, 489, 313}},
        {"Chart1", {8, 8, 465, 273}},
        {"ReportRichEdit", {8, 8, 465, 265}},
        {"BenchmarkResultsGroupBox", {664, 48, 145, 257}},
        {"SubBenchmark5Edit", {8, 184, 89, 21}},
        {"SubBenchmark3SpeedButton", {104, 104, 23, 22}},
        {"BenchmarkEdit", {8, 224, 121, 21}},
        {"BestBenchmarkEdit", {672, 328, 121, 21}},
        {"BenchmarkButton", {688, 361, 81, 33}},
        {"BenchmarkAllButton", {688, 464, 81, 25}},
        {"ErrorEdit", {472, 376, 121, 21}},
        {"ValidateButton", {488, 403, 97, 41}},
        {"ValidateAllButton", {488, 465, 97, 25}},
        {"SummedNoOfMBytesPerSecEdit", {16, 536, 785, 21}},
        {"ProgressBar1", {16, 608, 681, 16}},
        {"CloseBitBtn", {720, 608, 75, 25}},
        {"StatusBar1", {0, 638, 818, 19}},
    };
    // Expectations and not assertions, so one run lists every control that is out of place.
    for (const Placement& placement : placements)
        EXPECT_EQ(Find(placement.name).geometry(), placement.geometry) << placement.name;
    EXPECT_EQ(Find("Label13").pos(), QPoint(672, 312));
    EXPECT_EQ(Find("Label7").pos(), QPoint(16, 480));
    EXPECT_EQ(Find<QLabel>("Label17").text(), "Function");
    EXPECT_EQ(Find("SaveTestResultsSpeedButton").toolTip(), "Save Text or Report");
    EXPECT_EQ(Find("ShowOptionsSpeedButton").toolTip(), "");
    EXPECT_EQ(Find("BenchmarkAllButton").toolTip(), "Benchmark All");
    EXPECT_EQ(Find("SubBenchmark3Edit").toolTip(), "Click and text is copied to clipboard");
    EXPECT_EQ(Find("SubBenchmark4Edit").toolTip(), "");
    EXPECT_EQ(Find("FunctionSelectComboBox").toolTip(),
              "Select function to validate and benchmark");
    EXPECT_EQ(Find<QTabWidget>("PageControl").tabText(0), "Graph");
    EXPECT_EQ(Find<QTabWidget>("PageControl").tabText(1), "Report");
    // A click on a tool button must not take the focus away from the control that has it.
    EXPECT_EQ(Find("SaveTestResultsSpeedButton").focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindow, ExtraRoomGoesToTheChartAndTheReport) {
    EXPECT_EQ(form->minimumSize(), QSize(818, 657));
    // The pages take up all of the growth: 489 + 400 = 889 wide and 313 + 200 = 513 high. What
    // stands to their right moves by 400, from 664 to 1064, what stands below moves by 200, and
    // the group boxes on the left stay. The wide edits at the bottom only get wider, 785 + 400 =
    // 1185.
    form->resize(1218, 857);  // 400 wider, 200 taller
    const Placement placements[] = {
        {"Panel1", {0, 0, 1218, 41}},
        {"FunctionSelectComboBox", {480, 8, 145, 21}},
        {"RunResultsGroupBox", {8, 48, 153, 233}},
        {"RunStatisticsGroupBox", {8, 288, 153, 185}},
        {"PageControl", {168, 48, 889, 513}},
        {"Chart1", {8, 8, 865, 473}},
        {"ReportRichEdit", {8, 8, 865, 465}},
        {"BenchmarkResultsGroupBox", {1064, 48, 145, 257}},
        {"BestBenchmarkEdit", {1072, 328, 121, 21}},
        {"BenchmarkButton", {1088, 561, 81, 33}},
        {"BenchmarkAllButton", {1088, 664, 81, 25}},
        {"ErrorEdit", {872, 576, 121, 21}},
        {"ValidateButton", {888, 603, 97, 41}},
        {"ValidateAllButton", {888, 665, 97, 25}},
        {"SummedArraySizeEdit", {16, 696, 1185, 21}},
        {"AllBenchmarkEdit", {16, 776, 1185, 21}},
        {"ProgressBar1", {16, 808, 1081, 16}},
        {"CloseBitBtn", {1120, 808, 75, 25}},
        {"StatusBar1", {0, 838, 1218, 19}},
    };
    for (const Placement& placement : placements)
        EXPECT_EQ(Find(placement.name).geometry(), placement.geometry) << placement.name;
    EXPECT_EQ(Find("Label7").pos(), QPoint(16, 680));
    EXPECT_EQ(Find("Label13").pos(), QPoint(1072, 312));

    // Qt holds a resize to the minimum size, so the controls return to their designed places and
    // do not overlap.
    form->resize(600, 400);  // never below the designed size
    EXPECT_EQ(form->size(), QSize(818, 657));
    EXPECT_EQ(Find("Chart1").geometry(), QRect(8, 8, 465, 273));
    EXPECT_EQ(Find("CloseBitBtn").geometry(), QRect(720, 608, 75, 25));
}

TEST_F(MainWindow, NoLabelOrCaptionIsCutOff) {
    // A page is laid out once it is shown: each in front once, the first again at the end.
    auto& pages = Find<QTabWidget>("PageControl");
    for (int page = pages.count() - 1; page >= 0; --page) {
        pages.setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    for (QLabel* label : form->findChildren<QLabel*>()) {
        const QWidget* parent = label->parentWidget();
        // Measured in the font really in use, so the check also holds where another font has taken
        // the place of the designed one.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(label->width(), needed) << label->text().toStdString();
        // Being wide enough is not sufficient: a label that reaches over the edge of its parent is
        // cut off there.
        EXPECT_TRUE(parent->rect().contains(label->geometry())) << label->text().toStdString();
    }
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        // The "&" marks the shortcut letter and is not drawn, so it is not measured. An icon adds
        // its own width and a gap of 4 pixels.
        const int needed = button->fontMetrics().horizontalAdvance(button->text().remove('&')) +
                           (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        EXPECT_LE(needed + 8, button->width()) << button->text().toStdString();
    }
    // These captions are measured apart from what the buttons show now. The narrower of the two
    // buttons, 81 pixels against 97, sets the limit for all three.
    for (const char* caption : {"Running", "Validate All", "Benchmark All"}) {
        EXPECT_LE(Find("ValidateAllButton").fontMetrics().horizontalAdvance(caption) + 8,
                  Find("BenchmarkAllButton").width())
            << caption;
    }
}

// The layout tests run again where only DejaVu is installed, as on a plain desktop
// (tests/ui/CMakeLists.txt), which names the font the window then falls back to.
TEST_F(MainWindow, TheFontIsTheDesignedEightPointSans) {
    const QFont font = Find("RunTimeEdit").font();
    const char* fallback = std::getenv("OSTREL_TEST_FONT_FAMILY");
    // QFontInfo tells which font Qt has really picked; the QFont itself would only repeat the
    // family asked for.
    EXPECT_EQ(QFontInfo(font).family(), fallback != nullptr ? fallback : "Liberation Sans");
    if (fallback == nullptr) {
        EXPECT_EQ(font.pixelSize(), 11);
    }
    // A wider fallback is made smaller, never larger.
    EXPECT_LE(font.pixelSize(), 11);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance("NoOfMBytesPerSecAverage"), 139);
}

// Two long names that differ only in the middle stay apart in the open list.
TEST_F(MainWindow, TheSelectorsListIsAsWideAsItsLongestName) {
    // The selector was filled when the first window was built, so a new window is needed to list
    // the added names. The old one is destroyed before the table changes.
    windows.reset();
    const std::string names[] = {"Move_LONG_LOADED_NAME_AAA_WITH_A_TAIL_12345",
                                 "Move_LONG_LOADED_NAME_BBB_WITH_A_TAIL_12345"};
    // Both names share one routine, as only the names matter here. TearDown removes them again.
    AddCandidates({{names[0], Move_RTL_PAS_1}, {names[1], Move_RTL_PAS_1}});
    windows = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                        std::vector<std::string>{});
    form = &windows->main;
    form->show();
    // The list gets its final width only when it is opened.
    Selector().showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView& list = *Selector().view();
    for (const std::string& name : names) {
        const int item = Selector().findText(QString::fromStdString(name));
        ASSERT_GE(item, 0) << name;
        const QModelIndex index = list.model()->index(item, 0);
        // The size hint is the width the item needs to show its full text, so nothing of the name
        // is left out in the middle.
        EXPECT_GE(list.viewport()->width(), list.sizeHintForIndex(index).width()) << name;
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString().toStdString(), name);
    }
    Selector().hidePopup();
}

TEST_F(MainWindow, ReportTabStopsLineUpTheColumns) {
    // One letter per field, so the text of field n begins at position 2n and the positions below
    // are easy to compute.
    form->AddReportLine("a\tb\tc\td\te\tf\tg\th");
    const QTextBlock block = Find<QPlainTextEdit>("ReportRichEdit").document()->firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    // The stops are given in points, 72 to the inch. At 96 dots per inch the first one, 90 points,
    // lies at 120 pixels.
    const double pixelsPerPoint = Find("ReportRichEdit").logicalDpiX() / 72.0;
    const double stops[] = {90, 105, 140, 175, 210, 245, 290};
    // Column 0 checks the second field: cursor position 2 is the "b" after the first tab.
    // Distances are taken from the start of the line, which leaves out the margin.
    for (int column = 0; column < 7; ++column)
        EXPECT_NEAR(line.cursorToX(2 * column + 2) - line.cursorToX(0),
                    stops[column] * pixelsPerPoint, 1.0)
            << column;
}

TEST_F(MainWindow, ReportLinesCanBeAddedReadAndExchanged) {
    EXPECT_EQ(form->ReportLineCount(), 0);
    form->AddReportLine("first\tPassed");
    form->AddReportLine("second\t1\t2");
    form->AddReportLine("third");
    EXPECT_EQ(form->ReportLineCount(), 3);
    // The lines trade places whole, with their tabs, and the third one is not touched.
    form->ExchangeReportLines(0, 1);
    EXPECT_EQ(form->ReportLine(0), "second\t1\t2");
    EXPECT_EQ(form->ReportLine(1), "first\tPassed");
    EXPECT_EQ(form->ReportLine(2), "third");
    form->ClearReport();
    EXPECT_EQ(form->ReportLineCount(), 0);
}

TEST_F(MainWindow, ChoosingACandidateClearsTheResultsOnly) {
    // Every edit gets some text first, so an edit that is forgotten when clearing is noticed.
    for (Control edit : kEdits) form->SetEditText(edit, "7");
    form->AddSeriesPoint(Control::Series3, 10, 20, kGreen);
    form->AddReportLine("Move_RTL_IA32_1\tPassed");
    form->SetErrorEditColour(kRed);
    form->SetStatusText("Finished");
    form->State().BestBenchmark = 1234;

    // Changing the index by code has the same effect as a choice by the user, so the handler has
    // run when this returns.
    Selector().setCurrentIndex(11);

    EXPECT_EQ(CurrentMoveFunction, Candidates()[11].routine);
    EXPECT_EQ(Selector().currentText(), "Move_ZEP_SSE3_1");
    for (Control edit : kEdits) EXPECT_EQ(Edit(edit).text(), "") << EditName(edit);
    // Index 2 is Series3, which was given a point above.
    EXPECT_TRUE(form->Chart().Points(2).empty());
    // From here on the checks are for what has to survive: the report, the error colour, the
    // status text and the best benchmark belong to the session and not to one candidate.
    EXPECT_EQ(form->ReportLineCount(), 1);
    EXPECT_EQ(ErrorEditColour(), QColor(255, 0, 0));
    EXPECT_EQ(Find<QStatusBar>("StatusBar1").currentMessage(), "Finished");
    EXPECT_EQ(form->State().BestBenchmark, 1234);

    // A second choice must work as well, so the handler has not left the window busy.
    Selector().setCurrentIndex(12);
    EXPECT_EQ(CurrentMoveFunction, Candidates()[12].routine);
}

TEST_F(MainWindow, FreeTextInTheSelectorKeepsTheCandidateAndItsName) {
    Selector().setCurrentIndex(3);
    form->SetEditText(Control::RunTimeEdit, "1.0");
    // Has to exist before the message box opens, since a modal box holds up the test until
    // something closes it.
    test::ModalWatcher watcher;
    Type("no such routine");
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "Invalid function");
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(CurrentMoveFunction, Candidates()[3].routine);
    // The typed text is replaced by the name of the candidate still in force, so the selector does
    // not show something that is not selected.
    EXPECT_EQ(form->SelectorText(), "Move_KYR_IA32_10");
    EXPECT_EQ(form->SelectorIndex(), 3);
    // The results are cleared even though the name was refused.
    EXPECT_EQ(Edit(Control::RunTimeEdit).text(), "");
}

TEST_F(MainWindow, ATypedNameSelectsItsCandidateAsTheListSpellsIt) {
    test::ModalWatcher watcher;
    // The beginning of a name in any case is enough; it is completed to the first candidate that
    // fits, here number 11.
    Type("move_zep_sse3");
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(CurrentMoveFunction, Candidates()[11].routine);
    EXPECT_EQ(form->SelectorText(), "Move_ZEP_SSE3_1");
    Type("Move_ZEP_SSE2");
    EXPECT_EQ(CurrentMoveFunction, Candidates()[12].routine);
    EXPECT_TRUE(watcher.boxes.empty());
}

TEST_F(MainWindow, ACommandStartedDuringARunIsIgnored) {
    // On the graph page the save button opens no file dialog, so only on this page does its
    // absence prove anything.
    form->ShowPage(Control::ReportTabSheet);
    test::ModalWatcher watcher;
    bool dialogOpened = false;
    // A dialog that does open is noted and closed at once, so the test fails instead of hanging.
    watcher.onModal = [&](QWidget& modal) {
        dialogOpened = true;
        modal.close();
    };
    form->RunCommand([&] {
        Find<QToolButton>("SaveTestResultsSpeedButton").click();
        // The list has already changed its index when the window hears of it, so ignoring the
        // choice also means setting the old name back.
        Selector().setCurrentIndex(6);
        EXPECT_EQ(Selector().currentText(), "Move_RTL_IA32_1");
        Type("Move_ZEP");
        // Handles the waiting events while the command is still running, when the guard is meant
        // to turn them away.
        form->ProcessMessages();
    });
    // Gives anything put off until after the run the chance to happen before the checks.
    QTest::qWait(20);
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(CurrentMoveFunction, Candidates()[0].routine);
    EXPECT_EQ(Selector().currentText(), "Move_RTL_IA32_1");
}

TEST_F(MainWindow, AFailedCommandShowsItsMessageAndTheWindowStaysUsable) {
    test::ModalWatcher watcher;
    form->RunCommand([] { throw std::runtime_error("Move does not pass Validate17"); });
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "Move does not pass Validate17");
    bool ran = false;
    // A second command is accepted only if the failed one has released the guard.
    form->RunCommand([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindow, ClosingDuringARunEndsTheRunAndTheWindow) {
    test::ModalWatcher watcher;
    // Declared outside the command so that its value is still there when the command is left by an
    // exception.
    int rounds = 0;
    form->RunCommand([&] {
        // The timer fires when events are next handled, which is inside the loop below. The window
        // is thus closed in the middle of the run.
        QTimer::singleShot(0, form, [this] { form->close(); });
        for (rounds = 0; rounds < 1000; ++rounds) form->ProcessMessages();
    });
    // ProcessMessages leaves the command once the window is to close; a loop that went on to its
    // end would give 1000.
    EXPECT_LT(rounds, 5);
    EXPECT_FALSE(form->isVisible());
    // Ending a run by closing the window is no error and shows no message.
    EXPECT_TRUE(watcher.boxes.empty());
}

TEST_F(MainWindow, RepaintsAreThrottledAndTheLastStateIsPainted) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // False passes the event on, so the edit still paints itself while it is being
            // counted.
            return false;
        }
    } counter;
    QLineEdit& size = Edit(Control::ArraySizeLabeledEdit);
    // The counter is destroyed before the window; Qt then drops it from the edit's filters by
    // itself.
    size.installEventFilter(&counter);
    QTest::qWait(50);  // the throttle's interval has passed
    const auto start = std::chrono::steady_clock::now();
    form->RunCommand([&] {
        // Far more changes than a display can show, each followed by a request to paint.
        for (int i = 1; i <= 20'000; ++i) {
            form->SetEditText(Control::ArraySizeLabeledEdit, std::to_string(i));
            form->SetProgressPosition(i % 100);
            form->RepaintNow();
        }
        EXPECT_GE(counter.paints, 1);  // painted at once, without the event loop
    });
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // At most one paint per display frame (60 a second) during the run, plus the final one;
    // the real clock, as the pace is what is tested, and a bound per second of the run
    // holds on a busy machine too.
    EXPECT_LE(counter.paints, static_cast<int>(elapsed * 60) + 2);
    // The last text is there although most requests were skipped. The bar ends at 0 because the
    // last position is 20000 % 100.
    EXPECT_EQ(size.text(), "20000");
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1").value(), 0);
}

TEST_F(MainWindow, AnAddressPairTooLongForItsFieldShowsWholeInItsTooltip) {
    const std::string pair =
        "00007F3A12345670/00007F3A1234A680";  // sub-benchmark 3's 33 characters
    form->RunCommand([&] {
        form->SetEditText(Control::AddressSourceEdit, pair);
        form->SetEditText(Control::AddressDestEdit, "00401000");
        // Also too long for its field, but this edit has a fixed tooltip, which has to win.
        form->SetEditText(Control::SubBenchmark1Edit, "123456789012345678901234567890");
    });
    QLineEdit& source = Edit(Control::AddressSourceEdit);
    EXPECT_EQ(source.text().toStdString(), pair);
    // Rich text that may wrap after the "/", the whole pair in it.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(source.toolTip())
                  .toPlainText()
                  .remove(QChar(0x200B))
                  .toStdString(),
              pair);
    EXPECT_EQ(source.geometry(), QRect(16, 160, 121, 21));  // the layout stays
    // A value that fits gets no tooltip.
    EXPECT_EQ(Edit(Control::AddressDestEdit).toolTip(), "");
    EXPECT_EQ(Edit(Control::SubBenchmark1Edit).toolTip(), "Click and text is copied to clipboard");
    // A short value must also take away the tooltip left by the long one, or it would show an old
    // address.
    form->RunCommand([&] { form->SetEditText(Control::AddressSourceEdit, "00401000"); });
    EXPECT_EQ(source.toolTip(), "");
}

TEST_F(MainWindow, TheProgressPositionStaysInsideTheRange) {
    form->SetProgressMax(47);
    // Two past the maximum. QProgressBar ignores a value outside its range and would stay where it
    // was, so the position has to be limited to 47 first.
    form->SetProgressPosition(49);
    // An empty command, run because the end of a command brings the widgets to their last state.
    form->RunCommand([] {});
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1").maximum(), 47);
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1").value(), 47);
}

// The eight edits that copy themselves when clicked.
bool CopiesItself(Control edit) {
    // Written as a list of its own, so the test does not take its expectation from the window's
    // code.
    switch (edit) {
        case Control::SubBenchmark1Edit:
        case Control::SubBenchmark2Edit:
        case Control::SubBenchmark3Edit:
        case Control::SubBenchmark4Edit:
        case Control::SubBenchmark5Edit:
        case Control::BenchmarkEdit:
        case Control::BestBenchmarkEdit:
        case Control::NoOfMBytesPerSecAverageEdit:
            return true;
        default:
            return false;
    }
}

TEST_F(MainWindow, ExactlyTheEightResultEditsCopyThemselvesWhenClicked) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    for (Control edit : kEdits) {
        const std::string text = std::string(EditName(edit)) + " 1234";
        form->SetEditText(edit, text);
        // A known text, so an edit that copies nothing can be told from one that copies an empty
        // string.
        clipboard.setText("before");
        QTest::mouseClick(&Edit(edit), Qt::LeftButton);
        if (CopiesItself(edit)) {
            EXPECT_EQ(clipboard.text().toStdString(), text);
            EXPECT_EQ(Edit(edit).selectedText().toStdString(), text);
            // In a plain QLineEdit a click inside the selection removes it, so the edit has to
            // select its text anew on each click.
            QTest::mouseClick(&Edit(edit), Qt::LeftButton);  // a second click inside the selection
            EXPECT_EQ(Edit(edit).selectedText().toStdString(), text);
        } else {
            EXPECT_EQ(clipboard.text(), "before") << EditName(edit);
        }
    }
}

TEST_F(MainWindow, AnEmptyChartIsCopiedAsAWhiteBitmap) {
    // Removes what an earlier test may have copied, so the image can only come from this click.
    QGuiApplication::clipboard()->clear();
    Find<QToolButton>("CopyChartToClipboardSpeedButton").click();
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    // On a display with scaling the picture has more pixels than the widget has units.
    EXPECT_EQ(image.size(), Find("Chart1").size() * Find("Chart1").devicePixelRatio());
    // The margin around the axes shows the base colour.
    for (int x = 0; x < image.width(); ++x) {
        // Stops at the first wrong pixel instead of reporting every one along the edge.
        ASSERT_EQ(image.pixel(x, 0), qRgb(255, 255, 255)) << x;
        ASSERT_EQ(image.pixel(x, image.height() - 1), qRgb(255, 255, 255)) << x;
    }
    for (int y = 0; y < image.height(); ++y) {
        ASSERT_EQ(image.pixel(0, y), qRgb(255, 255, 255)) << y;
        ASSERT_EQ(image.pixel(image.width() - 1, y), qRgb(255, 255, 255)) << y;
    }
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) white += image.pixel(x, y) == qRgb(255, 255, 255);
    // More than nine tenths of the picture must be white; the rest is left for axes, grid and
    // labels.
    EXPECT_GT(white, image.width() * image.height() * 9 / 10);
}

TEST_F(MainWindow, ACopiedChartShowsItsBars) {
    form->AddSeriesPoint(Control::Series1, 100, 50, kRed);
    form->AddSeriesPoint(Control::Series1, 1000, 100, kRed);
    Find<QToolButton>("CopyChartToClipboardSpeedButton").click();
    const QImage image = QGuiApplication::clipboard()->image();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) red += image.pixel(x, y) == qRgb(255, 0, 0);
    // Only pure red counts, so blended edge pixels are left out. The limit is low because bars may
    // be thin.
    EXPECT_GT(red, 100);
}

TEST_F(MainWindow, SeriesKeepTheirPointsInAscendingOrderWithTheirColours) {
    form->AddSeriesPoint(Control::Series5, 30, 3, kMaroon);
    form->AddSeriesPoint(Control::Series5, 10, 1, kMaroon);
    // Added as 30, 10, 20 and read back as 10, 20, 30. The colours differ so that the checks can
    // tell whether each one moved along with its point.
    form->AddSeriesPoint(Control::Series5, 20, 2, kBlue);
    // The same x in another series neither replaces the point there nor goes away when Series5 is
    // cleared.
    form->AddSeriesPoint(Control::Series2, 20, 2, kBlue);
    const auto points = form->Chart().Points(3);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 10);
    EXPECT_EQ(points[1].x, 20);
    EXPECT_EQ(points[1].colour, QColor(0, 0, 255));
    EXPECT_EQ(points[2].colour, QColor(128, 0, 0));
    form->ClearSeries(Control::Series5);
    EXPECT_TRUE(form->Chart().Points(3).empty());
    EXPECT_EQ(form->Chart().Points(1).size(), 1u);
}

TEST_F(MainWindow, SaveOnTheGraphPageSavesNothing) {
    test::ModalWatcher watcher;
    // There is something to save, so it is the page in front and not an empty report that stops
    // it. The window opens with the graph in front.
    form->AddReportLine("line");
    Find<QToolButton>("SaveTestResultsSpeedButton").click();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "No save as functionality defined for this page");
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(fs::is_empty(directory_ / "."));
}

TEST_F(MainWindow, SaveOnTheReportPageWritesCrLfLines) {
    form->AddReportLine("Move_RTL_IA32_1\tPassed");
    form->AddReportLine("Move_RTL_PAS_1\tFailed");
    form->ShowPage(Control::ReportTabSheet);
    test::ModalWatcher watcher;
    std::string proposed;
    std::string folder;
    // Called while the dialog is open, that is, within the click below, which does not return
    // until the dialog is closed.
    watcher.onModal = [&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // Read before a file is selected further down, as that replaces the proposed name.
        proposed = fs::path(dialog->selectedFiles().value(0).toStdString()).filename().string();
        folder = dialog->directory().absolutePath().toStdString();
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{"Text files (*.txt)", "JSON files (*.json)", "CSV files (*.csv)"}));
        // Qt must still ask before an existing file is replaced.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->selectFile(QString::fromStdString((directory_ / "saved.txt").string()));
        // QFileDialog declares accept as protected; through the base class it is public, and the
        // virtual call still reaches the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    };
    Find<QToolButton>("SaveTestResultsSpeedButton").click();
    EXPECT_EQ(proposed, "Move_9.4.1_Results_Blended_SSE2_Intel_F6_M15.txt");
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved first.
    EXPECT_EQ(fs::path(folder), fs::canonical(directory_));
    // Binary, because the line ends are part of what is checked.
    std::ifstream saved(directory_ / "saved.txt", std::ios::binary);
    std::ostringstream content;
    content << saved.rdbuf();
    EXPECT_EQ(content.str(), "Move_RTL_IA32_1\tPassed\r\nMove_RTL_PAS_1\tFailed\r\n");
}

TEST_F(MainWindow, TheJsonTypeSavesTheRunsAsDataWithItsExtension) {
    form->AddReportLine("Move_RTL_IA32_1\tPassed");
    form->ShowPage(Control::ReportTabSheet);
    test::ModalWatcher watcher;
    watcher.onModal = [&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // Picked from the type list as a user does.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        // Setting the index alone does not send the signals of a pick by the user, so both are
        // sent by hand for the dialog to take over the new type.
        types->setCurrentIndex(1);
        emit types->activated(1);
        emit types->textActivated(types->itemText(1));
        // No extension is given; the chosen type has to add ".json", as the file opened below
        // shows.
        dialog->selectFile(QString::fromStdString((directory_ / "runs").string()));
        static_cast<QDialog*>(dialog)->accept();
    };
    Find<QToolButton>("SaveTestResultsSpeedButton").click();
    std::ifstream saved(directory_ / "runs.json");
    ASSERT_TRUE(saved.is_open());
    const auto document = nlohmann::json::parse(saved);
    // The report line was typed in by the test and not produced by a run. The lists are empty
    // because the data come from recorded runs and not from the text on the page.
    EXPECT_TRUE(document["benchmarks"].empty());
    EXPECT_TRUE(document["validation"].empty());
    EXPECT_TRUE(document["context"].contains("processor"));
}

TEST_F(MainWindow, CancellingTheSaveDialogWritesNothing) {
    form->ShowPage(Control::ReportTabSheet);
    test::ModalWatcher watcher;
    // Rejecting is what the dialog's cancel button does.
    watcher.onModal = [](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); };
    Find<QToolButton>("SaveTestResultsSpeedButton").click();
    EXPECT_TRUE(fs::is_empty(directory_ / "."));
}

TEST_F(MainWindow, PrintingWithoutAPrinterSaysSo) {
    // With a printer installed this would open a real print dialog, so the test only makes sense
    // without one.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
    test::ModalWatcher watcher;
    Find<QToolButton>("PrintSpeedButton").click();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "There is no default printer installed");
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
}

// Benchmark lines: name, address digit, five weighted results, the sum.
const std::string kSlow = "Move_RTL_PAS_1\t0\t100\t200\t300\t40\t50\t690";
// Ahead of kSlow in the first result (900 against 100) and in the sum (1290 against 690), but
// behind in the second and third, so the sorting tests can tell by the top line which column was
// used.
const std::string kFast = "Move_RTL_IA32_1\t0\t900\t100\t200\t40\t50\t1290";

// A word of a PDF's text layer, in points from the page's top left.
struct PdfWord {
    double left, top, right, bottom;
    std::string text;
};

// The text layer as pdftotext (poppler-utils) reads it.
std::vector<PdfWord> PdfWords(const fs::path& pdf) {
    QProcess pdftotext;
    // With "-bbox" the tool writes one word element per word with its corners, and "-" sends that
    // to standard output.
    pdftotext.start("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    // A missing or stuck tool raises an error here; returning an empty list would look like an
    // empty page.
    if (!pdftotext.waitForFinished(30'000) || pdftotext.exitCode() != 0)
        throw std::runtime_error("pdftotext (poppler-utils) did not read " + pdf.string());
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    // The four corners come as text in points and are read in the order left, top, right, bottom,
    // as in PdfWord.
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble(),
                         m.captured(5).toStdString()});
    return words;
}

std::string PdfTitle(const fs::path& pdf) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {QString::fromStdString(pdf.string())});
    if (!pdfinfo.waitForFinished(30'000) || pdfinfo.exitCode() != 0)
        throw std::runtime_error("pdfinfo (poppler-utils) did not read " + pdf.string());
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Title:")) return line.mid(6).trimmed().toStdString();
    return {};
}

// Adds printing into a PDF in the test's own folder to the window of the base fixture, so pages
// can be read back with the helpers above.
class PrintedPage : public MainWindow {
  protected:
    // Prints the page in front as the print button does, into a PDF file.
    fs::path Print(const char* name) {
        const fs::path pdf = directory_ / name;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        // Given the printer directly, so no print dialog has to be answered.
        form->PrintPage(printer);
        EXPECT_NE(printer.printerState(), QPrinter::Error);
        return pdf;
    }
};

TEST_F(PrintedPage, TheReportReadsLikeTheScreen) {
    form->AddReportLine(kFast);
    form->AddReportLine(kSlow);
    form->AddReportLine("Move_QX_IA32_1\tFailed");
    form->ShowPage(Control::ReportTabSheet);
    const fs::path pdf = Print("report.pdf");
    EXPECT_EQ(PdfTitle(pdf), "Ostrel 6.4 Report");

    // In reading order; the text document numbers the page at its foot.
    std::vector<PdfWord> words = PdfWords(pdf);
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        // Tops are compared in tenths of a point, so words of one line that differ by a hair still
        // count as level and are ordered from left to right.
        return std::lround(a.top * 10) != std::lround(b.top * 10) ? a.top < b.top : a.left < b.left;
    });
    // Two benchmark lines of eight fields, a failed line of two and the page number make 19 words.
    // The indexing below relies on this, so the test stops if it is wrong.
    ASSERT_EQ(words.size(), 8u + 8u + 2u + 1u);
    EXPECT_EQ(words.back().text, "1");
    words.pop_back();
    for (const PdfWord& word : words) {
        // The height of each word shows that the print has a readable size and was not scaled with
        // the printer's resolution.
        EXPECT_GE(word.bottom - word.top, 7.0) << word.text;
        EXPECT_LE(word.bottom - word.top, 10.0) << word.text;
    }
    // The same stops as on the screen, but taken as points, the unit of the PDF's words.
    const double stops[] = {90, 105, 140, 175, 210, 245, 290};
    size_t at = 0;
    for (const std::string& line : {kFast, kSlow, std::string("Move_QX_IA32_1\tFailed")}) {
        const QStringList fields = QString::fromStdString(line).split('\t');
        const PdfWord& first = words[at];
        // The position in the word list runs on from line to line, as all words stand in one
        // sequence.
        for (int field = 0; field < fields.size(); ++field, ++at) {
            const PdfWord& word = words[at];
            EXPECT_EQ(word.text, fields[field].toStdString());
            EXPECT_NEAR(word.top, first.top, 0.5) << word.text;  // one line
            if (field > 0) {  // each field at its tab stop, in points as on the screen
                // Field 1 has to start 90 points after the name's left edge and field 7 290 points
                // after it.
                EXPECT_NEAR(word.left - first.left, stops[field - 1], 1.0) << word.text;
            }
        }
    }
}

TEST_F(PrintedPage, TheLongestLibraryNameKeepsTheColumnsOnOneLineOnPaper) {
    // 63 characters, the most a library's name may have, in the widest letters.
    const std::string name = "Move_WIDEST_" + std::string(51, 'W');
    const std::string longLine = name + "\t7\t100\t200\t300\t40\t50\t690";
    form->AddReportLine(longLine);
    form->AddReportLine(kFast);
    form->ShowPage(Control::ReportTabSheet);
    // Set up here and not through Print, because the page's width is asked of the same printer
    // afterwards.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const fs::path pdf = directory_ / "long.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form->PrintPage(printer);
    // In points, so it can be compared directly with the words' edges.
    const double pageWidth = printer.pageLayout().fullRect(QPageLayout::Point).width();

    std::vector<PdfWord> words = PdfWords(pdf);
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::lround(a.top * 10) != std::lround(b.top * 10) ? a.top < b.top : a.left < b.left;
    });
    ASSERT_EQ(words.size(), 8u + 8u + 1u);  // two lines of eight fields, the page number
    size_t at = 0;
    std::vector<double> starts[2];
    for (int row = 0; row < 2; ++row) {
        const QStringList fields = QString::fromStdString(row == 0 ? longLine : kFast).split('\t');
        for (int field = 0; field < fields.size(); ++field, ++at) {
            const PdfWord& word = words[at];
            EXPECT_EQ(word.text, fields[field].toStdString());
            // Each row has eight words, so word 0 and word 8 begin the rows. A wrapped field would
            // stand lower than its row's first word.
            EXPECT_NEAR(word.top, words[row * 8].top, 0.5) << word.text;  // one line, unwrapped
            EXPECT_LE(word.right, pageWidth) << word.text;                // and on the paper
            starts[row].push_back(word.left);
        }
    }
    EXPECT_GT(starts[0][1], words[0].right);  // the second column after the name
    for (int field = 1; field < 8; ++field)
        EXPECT_NEAR(starts[0][field], starts[1][field], 1.0) << field;  // the columns align
}

TEST_F(PrintedPage, TheChartIsPrintedAsANamedJob) {
    form->AddSeriesPoint(Control::Series1, 100, 50, kRed);
    const fs::path pdf = Print("chart.pdf");
    EXPECT_EQ(PdfTitle(pdf), "Ostrel 6.4 Chart");
    // Text on the page shows that the chart was printed with its labels as real text and not as a
    // bare picture.
    EXPECT_FALSE(PdfWords(pdf).empty());  // the axes' labels
}

TEST_F(MainWindow, EveryPickInTheOptionsWindowSortsTheReportAtOnce) {
    form->AddReportLine(kSlow);
    form->AddReportLine(kFast);
    form->AddReportLine("Move_QX_IA32_1\tFailed");
    test::ModalWatcher watcher;
    std::vector<std::string> afterPicks;
    watcher.onModal = [&](QWidget& modal) {
        auto* dialog = qobject_cast<TOptionsForm*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // The radio buttons follow the columns. Item 2 sorts by the third result, where kSlow
        // leads with 300 against 200; item 0 by the first, 900 against 100; item 5 by the sum,
        // 1290 against 690.
        for (int item : {2, 0, 5}) {
            dialog->findChildren<QRadioButton*>()[item]->click();
            // Read while the options window is still open, which shows that the sorting does not
            // wait for it to close.
            afterPicks.push_back(form->ReportLine(0));
        }
        dialog->findChild<QPushButton*>("CloseBitBtn")->click();
    };
    Find<QToolButton>("ShowOptionsSpeedButton").click();
    EXPECT_EQ(afterPicks, (std::vector<std::string>{kSlow, kFast, kFast}));
    // A line without results has nothing to compare and stays at the end under every pick.
    EXPECT_EQ(form->ReportLine(2), "Move_QX_IA32_1\tFailed");
    // The choice is also stored, in the config folder that SetUp points to.
    EXPECT_TRUE(fs::exists(base_ / "config" / "ostrel" / "MoveIni.ini"));
}

TEST_F(MainWindow, WithNothingSelectedSortingLeavesTheReportAlone) {
    // -1 means that no item is selected, so there is no column to sort by and the lines stay as
    // they were added.
    windows->options.SelectSortReportBy(-1);
    form->AddReportLine(kSlow);
    form->AddReportLine(kFast);
    form->SortReport();
    EXPECT_EQ(form->ReportLine(0), kSlow);
    // Selecting an item sorts at once, without a further call of SortReport: by sum, kFast moves
    // to the top.
    windows->options.SelectSortReportBy(5);
    EXPECT_EQ(form->ReportLine(0), kFast);
}

TEST_F(MainWindow, TheCloseButtonClosesTheWindow) {
    Find<QPushButton>("CloseBitBtn").click();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace ostrel

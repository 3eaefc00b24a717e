// SPDX-License-Identifier: Apache-2.0
// Validation in the window: what reaches the screen while it runs, what input
// it still takes, and closing the window in the middle of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/support/shared_value.h"
#include "app/registry.h"
#include "platform/text_file.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/work_folder.h"
#include "tests/validation/short_limits.h"
#include "ui/windows.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Records, at every paint of a widget, what it showed then.
class PaintRecorder : public QObject {
  public:
    PaintRecorder(QWidget& widget, std::function<std::string()> shown) : shown_(std::move(shown)) {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const std::string now = shown_();
            if (painted.empty() || painted.back() != now) painted.push_back(now);
        }
        return false;
    }
    std::vector<std::string> painted;  // consecutive repeats folded

  private:
    std::function<std::string()> shown_;
};

// True when every item of wanted appears in seen, in this order.
bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
    auto at = seen.begin();
    for (const std::string& item : wanted) {
        at = std::find(at, seen.end(), item);
        if (at == seen.end()) return false;
    }
    return true;
}

// On one worker (the battery as one sequence) and on a pool of four.
class ValidationWindow : public testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }

    void SetUp() override { folder_.emplace("ostrel_vw"); }
    void TearDown() override {
        windows_.reset();
        folder_.reset();
    }

    TMainForm& Open(const ValidationLimits& limits) {
        RunSettings settings;
        settings.validation = limits;
        settings.validationWorkers = GetParam();
        windows_ = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                             std::vector<std::string>{}, std::move(settings));
        windows_->main.show();
        QCoreApplication::processEvents();
        return windows_->main;
    }
    template <typename T = QWidget>
    T& Find(const char* name) {
        T* widget = windows_->main.findChild<T*>(name);
        if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
    // A battery long enough to act on while it runs: seconds per candidate.
    static ValidationLimits LongArrayCopy() {
        ValidationLimits limits = test::ShortLimits();
        limits.arrayCopySize = 400'000;
        return limits;
    }

    // The step to act in: the array copy, the battery's longest.
    bool ArrayCopyRuns() { return Find<QStatusBar>("StatusBar1").currentMessage() == "Validating Array copy"; }

    std::optional<test::WorkFolder> folder_;
    std::unique_ptr<Windows> windows_;
};

TEST_P(ValidationWindow, EveryStepAndEveryCandidateReachesTheScreen) {
    TMainForm& form = Open(test::ShortLimits());
    auto& status = Find<QStatusBar>("StatusBar1");
    auto& selector = Find<QComboBox>("FunctionSelectComboBox");
    PaintRecorder statusPaints(status, [&] {
        return selector.currentText().toStdString() + ": " + status.currentMessage().toStdString();
    });
    PaintRecorder selectorPaints(*selector.lineEdit(),
                                 [&] { return selector.lineEdit()->text().toStdString(); });

    Find<QPushButton>("ValidateAllButton").click();

    ASSERT_EQ(form.ReportLineCount(), CandidateCount());
    std::vector<std::string> names;
    for (const Candidate& candidate : Candidates()) names.emplace_back(candidate.name);
    // The first was on the screen already.
    EXPECT_TRUE(InOrder(selectorPaints.painted, {names.begin() + 1, names.end()}))
        << testing::PrintToString(selectorPaints.painted);
    std::vector<std::string> steps;
    for (const char* step :
         {"Validate17 Running", "Validate18 Running", "Validate19 Running", "Validate20 Running",
          "Validate21 Running", "Validating overlapped Cardinal case left",
          "Validating overlapped Cardinal case rigth",
          "Validating big overlapped Cardinal case left",
          "Validating big overlapped Cardinal case rigth", "Validating Array copy"})
        steps.push_back("Move_RTL_IA32_1: " + std::string(step));
    // The run shows "Finished" with the next candidate's start, the last at its end.
    steps.emplace_back("Move_RTL_PAS_1: Finished");
    steps.push_back(names.back() + ": Finished");
    EXPECT_TRUE(InOrder(statusPaints.painted, steps))
        << testing::PrintToString(statusPaints.painted);
}

TEST_P(ValidationWindow, RepeatedProgressIsPacedAndItsLastStateShown) {
    TMainForm& form = Open(test::ShortLimits());
    auto& size = Find<QLineEdit>("ArraySizeLabeledEdit");
    PaintRecorder sizePaints(size, [&] { return size.text().toStdString(); });
    const auto start = std::chrono::steady_clock::now();
    Find<QPushButton>("ValidateButton").click();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 3,000 sizes: the first is news, the rest only count along (plus one
    // forced paint a second for the run time beside it).
    // On a pool the status texts come between the sizes, each news painted at once
    // with the sizes done by then.
    const size_t statusPaints = GetParam() > 1 ? 13 : 0;
    // The pace itself is the real thing here, so the real clock: a bound in paints per
    // second of the run holds however slowly a busy machine runs it.
    EXPECT_LE(sizePaints.painted.size(), static_cast<size_t>(seconds * 61) + 3 + seconds + statusPaints);
    EXPECT_EQ(sizePaints.painted.back(), "3000");
    EXPECT_EQ(Find<QStatusBar>("StatusBar1").currentMessage(), "Finished");
    EXPECT_EQ(form.ReportLineCount(), 0);
}

TEST_P(ValidationWindow, DuringARunOnlyTheTabsAndClosingTakeInput) {
    TMainForm& form = Open(test::ShortLimits());
    QTabBar& tabs = *Find<QTabWidget>("PageControl").tabBar();
    QLineEdit& average = Find<QLineEdit>("NoOfMBytesPerSecAverageEdit");
    QGuiApplication::clipboard()->setText("before");
    bool handledDuringTheRun = false;
    bool runEnded = false;
    // Queued: handled by the message loop inside the run.
    QTimer::singleShot(0, &form, [&] {
        handledDuringTheRun = !runEnded;
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
        QTest::mouseClick(&average, Qt::LeftButton);
        QTest::mouseClick(&Find<QPushButton>("BenchmarkButton"), Qt::LeftButton);
        QTest::keyClicks(Find<QComboBox>("FunctionSelectComboBox").lineEdit(), "Move_ZEP");
    });
    Find<QPushButton>("ValidateButton").click();
    runEnded = true;
    EXPECT_TRUE(handledDuringTheRun);
    EXPECT_EQ(Find<QTabWidget>("PageControl").currentIndex(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(form.ReportLineCount(), 0);  // no benchmark ran
    EXPECT_EQ(form.SelectorText(), "Move_RTL_IA32_1");
    EXPECT_EQ(Find<QStatusBar>("StatusBar1").currentMessage(), "Finished");
    // Afterwards input is taken as before.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    EXPECT_EQ(Find<QTabWidget>("PageControl").currentIndex(), 0);
}

TEST_P(ValidationWindow, ClosingDuringValidateAllEndsItWithoutALog) {
    test::ModalWatcher watcher;
    TMainForm& form = Open(LongArrayCopy());
    int linesAtTheClose = -1;
    test::WhenTrue([&] { return ArrayCopyRuns(); },
                   [&] {
                       linesAtTheClose = form.ReportLineCount();
                       form.close();
                   });
    Find<QPushButton>("ValidateAllButton").click();
    EXPECT_FALSE(form.isVisible());
    // The candidate under validation was the last one: no other got its line.
    EXPECT_EQ(form.ReportLineCount(), linesAtTheClose);
    EXPECT_EQ(Find<QPushButton>("ValidateAllButton").text(), "Running");
    EXPECT_FALSE(FileExists(form.State().ValidationFileName));
    EXPECT_TRUE(watcher.boxes.empty());
}

TEST_P(ValidationWindow, TheCloseButtonEndsAValidation) {
    TMainForm& form = Open(LongArrayCopy());
    test::WhenTrue([&] { return ArrayCopyRuns(); },
                   [&] { QTest::mouseClick(&Find<QPushButton>("CloseBitBtn"), Qt::LeftButton); });
    Find<QPushButton>("ValidateButton").click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_NE(Find<QStatusBar>("StatusBar1").currentMessage(), "Finished");
}

INSTANTIATE_TEST_SUITE_P(Workers, ValidationWindow, testing::Values(1, 4));

// A move that never returns until the test lets it (or its watchdog, set out of reach).
// Shared with the workers the move runs in.
std::atomic<bool>& hangingMoveReleased = test::SharedValue<std::atomic<bool>>();
std::atomic<int>& hangingMoveEntered = test::SharedValue<std::atomic<int>>();
void HangingMove(const void* source, void* dest, int32_t count) {
    ++hangingMoveEntered;
    while (!hangingMoveReleased.load()) std::this_thread::yield();
    if (count > 0) std::memmove(dest, source, static_cast<size_t>(count));
}

// Closing the window while a candidate hangs on the pool (closed once a worker is inside
// the move, so the run cannot end by itself): the run is given its grace time, then the
// program is ended without it (here the test's stand-in, which lets the move go so that the
// test's own process can end); no box. A run that ends by itself in its grace time never
// gets there.
TEST(ClosingDuringAHang, EndsTheProgramWithoutWaitingForTheCandidate) {
    test::TestApplication();
    const test::WorkFolder folder("ostrel_hang");
    for (const bool hangs : {true, false}) {
        hangingMoveReleased = !hangs;
        hangingMoveEntered = 0;
        AddCandidates({{"Move_HANGS_1", HangingMove}});
        int abandoned = 0;
        RunSettings settings;
        settings.validation = test::ShortLimits();
        settings.validation.callTimeLimit = std::chrono::hours(1);
        settings.validationWorkers = 4;
        // Without the hang the grace outlasts any run, so only a hang reaches the end.
        settings.closeGrace = hangs ? std::chrono::milliseconds(0) : std::chrono::hours(1);
        settings.abandonRun = [&] {
            ++abandoned;
            hangingMoveReleased = true;
        };
        test::ModalWatcher watcher;
        {
            Windows windows(test::TestCaption(), test::TestState(), {}, std::move(settings));
            TMainForm& form = windows.main;
            form.show();
            form.SelectSelectorItem(CandidateCount() - 1);
            form.FunctionSelectComboBoxChange();
            QTimer inside;
            inside.setInterval(0);
            QObject::connect(&inside, &QTimer::timeout, &form, [&] {
                if (hangs && hangingMoveEntered == 0) return;
                inside.stop();
                form.close();
            });
            inside.start();
            form.findChild<QPushButton*>("ValidateButton")->click();
            EXPECT_FALSE(form.isVisible()) << hangs;
            EXPECT_NE(form.findChild<QStatusBar*>("StatusBar1")->currentMessage(), "Finished") << hangs;
        }
        EXPECT_EQ(abandoned, hangs ? 1 : 0);
        EXPECT_TRUE(watcher.boxes.empty()) << hangs;
        RemoveAddedCandidates();
    }
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
// The batch mode, driven as the program drives it: the window starts the run
// from its event loop after it is shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>
#include <optional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/candidate_library.h"
#include "app/registry.h"
#include "platform/text_file.h"
#include "tests/benchmark/stepping_counter.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/work_folder.h"
#include "tests/validation/short_limits.h"
#include "ui/windows.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// The waits end as soon as what they wait for happens; this bound is only against a run
// that never gets there, however busy the machine.
constexpr int kNever = 1'200'000;  // ms

// Fixture that runs the real windows on short limits and a stepping counter. A test prepares files
// first, then calls Start, which returns once its condition holds, and only then reads the logs
// and the form.
class BatchMode : public testing::Test {
  protected:
    // The application object has to exist before a widget is made. BatchWithLibraries inherits
    // this, so its suite gets the same set-up.
    static void SetUpTestSuite() { test::TestApplication(); }

    void SetUp() override { folder_.emplace("ostrel_batch"); }
    void TearDown() override {
        // The windows go while the folder and counter_ still exist. Their settings hold the
        // address of counter_, which is declared after windows_ and would otherwise be destroyed
        // before them.
        windows_.reset();
        folder_.reset();
    }

    // Starts the program's windows with these parameters and lets the event
    // loop run until done() holds (by default: the window has closed).
    TMainForm& Start(std::vector<std::string> parameters, std::function<bool()> done = {}) {
        RunSettings settings;
        settings.validation = test::ShortLimits();
        settings.bench.counter = &counter_;
        settings.bench.repetitions = test::kShortRepetitions;
        // The pauses of a benchmark do nothing here, so they add no waiting time to a test.
        settings.bench.sleep = [](uint32_t) {};
        windows_ = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                             std::move(parameters), std::move(settings));
        windows_->main.show();
        // Without a condition the wait is for the window to close, which fits only parameters that
        // end the program; a run that stays open needs a condition of its own, such as Settled.
        if (!done) done = [this] { return !windows_->main.isVisible(); };
        // qWaitFor processes events while it polls, and this is what lets the deferred batch run
        // start. An ASSERT cannot stand here because it returns without a value, and Start returns
        // a reference.
        EXPECT_TRUE(QTest::qWaitFor(done, kNever));
        // The form outlives its closing: windows_ owns it until TearDown, so tests can still read
        // report lines and save results from a closed window.
        return windows_->main;
    }

    const AppState& State() const { return windows_->main.State(); }
    // For runs that stay open: long enough for the deferred start to have run.
    static bool Settled() {
        // Used as a done() condition it holds at its first evaluation, so the whole wait is these
        // 50 ms of event processing.
        QTest::qWait(50);
        return true;
    }
    static void Touch(const std::string& name) { std::ofstream(name) << "old line\r\n"; }

    std::optional<test::WorkFolder> folder_;
    std::unique_ptr<Windows> windows_;
    test::SteppingCounter counter_{1'000'000'000, 1'000};
};

// Start makes its own state from the same function, so the file names read here have to agree with
// those the windows use.
const AppState kState = test::TestState();

TEST_F(BatchMode, NoParametersStartNoBatch) {
    Touch(kState.ValidationFileName);
    Touch(kState.BenchmarkFileName);
    TMainForm& form = Start({}, Settled);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(FileExists(kState.ValidationFileName));
    EXPECT_TRUE(FileExists(kState.BenchmarkFileName));
}

TEST_F(BatchMode, ALetterWithoutPrefixMatchesNothing) {
    Touch(kState.ValidationFileName);
    TMainForm& form = Start({"C"}, Settled);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(FileExists(kState.ValidationFileName));
    // No report lines means that no candidate was run, beyond the window having stayed open.
    EXPECT_EQ(form.ReportLineCount(), 0);
}

TEST_F(BatchMode, SwitchCDeletesBothLogsKeepsTheResultsAndStaysOpen) {
    Touch(kState.ValidationFileName);
    Touch(kState.BenchmarkFileName);
    Touch(kState.ResultsFileName);
    TMainForm& form = Start({"/c"}, Settled);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(FileExists(kState.ValidationFileName));
    EXPECT_FALSE(FileExists(kState.BenchmarkFileName));
    EXPECT_TRUE(FileExists(kState.ResultsFileName));
    EXPECT_EQ(form.ReportLineCount(), 0);
}

TEST_F(BatchMode, BenchAllRunsAloneWhenBothAreGivenAndEndsTheProgram) {
    TMainForm& form = Start({"/B", "/V"});
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(FileExists(kState.ValidationFileName));
    ASSERT_TRUE(FileExists(kState.BenchmarkFileName));
    const auto log = LoadLines(kState.BenchmarkFileName);
    // Two heading lines, one line per candidate and the empty last element: 22 for nineteen
    // candidates.
    ASSERT_EQ(log.size(), 2u + CandidateCount() + 1u);
    EXPECT_NE(log[0].find("] Running \"ostrel\" benchmark version 9.4.1"), std::string::npos);
    ASSERT_EQ(form.ReportLineCount(), CandidateCount());
    for (int i = 0; i < CandidateCount(); ++i) {
        const std::string line = form.ReportLine(i);
        EXPECT_EQ(log[static_cast<size_t>(2 + i)], line);
        // Seven tabs separate the eight columns of a benchmark that succeeded; a failed candidate
        // has a shorter line.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7) << line;
    }
    EXPECT_EQ(log.back(), "");
}

TEST_F(BatchMode, TheRunsSinceStartUpSaveAsJsonAndCsv) {
    TMainForm& form = Start({"/B"});
    form.SaveResults("runs.json");
    // The upper-case extension still selects CSV, as the heading row read below shows.
    form.SaveResults("runs.CSV");
    std::ifstream json("runs.json");
    const auto document = nlohmann::json::parse(json);
    std::vector<std::string> sums;
    for (const auto& entry : document["benchmarks"]) {
        const std::string name = entry["name"];
        // Entries are named candidate/sub-benchmark, and the four characters of "/Sum" are cut
        // off: "Move_A/Sum" leaves "Move_A". Keeping only the sums gives one entry per candidate,
        // in the order of the registry.
        if (name.ends_with("/Sum")) sums.push_back(name.substr(0, name.size() - 4));
    }
    ASSERT_EQ(sums.size(), static_cast<size_t>(CandidateCount()));
    for (int i = 0; i < CandidateCount(); ++i) EXPECT_EQ(sums[i], Candidates()[i].name);
    EXPECT_EQ(document["context"]["program"], kState.Environment.programFileName);
    const auto rows = LoadLines("runs.CSV");
    ASSERT_FALSE(rows.empty());
    // These 34 characters are the first three column names; columns after them are not compared.
    EXPECT_EQ(rows[0].substr(0, 34), "candidate,repetition,sub_benchmark");
}

TEST_F(BatchMode, ValidateAllOutcomesSaveAsJson) {
    TMainForm& form = Start({"/V"});
    form.SaveResults("runs.json");
    std::ifstream json("runs.json");
    const auto document = nlohmann::json::parse(json);
    ASSERT_EQ(document["validation"].size(), static_cast<size_t>(CandidateCount()));
    // Index 18 is the nineteenth candidate, so this also pins the order of the outcomes.
    EXPECT_EQ(document["validation"][18]["name"], "Move_ZEP_Pas_38");
    EXPECT_EQ(document["validation"][18]["passed"], true);
    EXPECT_TRUE(document["benchmarks"].empty());
}

TEST_F(BatchMode, SwitchesCAndVLeaveAValidationLogOfOneBlock) {
    Touch(kState.ValidationFileName);
    Touch(kState.BenchmarkFileName);
    Touch(kState.ResultsFileName);
    TMainForm& form = Start({"/C", "-v"});
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(FileExists(kState.BenchmarkFileName));
    EXPECT_TRUE(FileExists(kState.ResultsFileName));
    const auto log = LoadLines(kState.ValidationFileName);
    // The old line written by Touch would make the count one too high if it were still in the log.
    ASSERT_EQ(log.size(), 2u + CandidateCount() + 1u);
    // The search starts at the closing bracket, so the text before it in the heading may vary from
    // run to run.
    EXPECT_NE(
        log[0].find(
            "] Running \"ostrel\" validation version 9.4.1 with compiler settings: \"R- Q- O+\"."),
        std::string::npos);
    EXPECT_EQ(log[1],
              "OS: \"Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64\". CPU :\"Test CPU / "
              "Intel MMX SSE SSE2 SSE3\".");
    for (int i = 0; i < CandidateCount(); ++i) {
        const std::string name(Candidates()[static_cast<size_t>(i)].name);
        const std::string& line = log[static_cast<size_t>(2 + i)];
        // Either outcome is accepted, as this test is about the form of the log; only the first
        // candidate is required to pass, below.
        EXPECT_TRUE(line == name + "\tPassed" || line == name + "\tFailed") << line;
    }
    EXPECT_EQ(log[2], "Move_RTL_IA32_1\tPassed");
    EXPECT_EQ(log.back(), "");
}

TEST_F(BatchMode, ClosingTheWindowDuringTheRunEndsItWithoutALog) {
    test::ModalWatcher watcher;
    // Once the first candidate has its line.
    test::WhenTrue([this] { return windows_ && windows_->main.ReportLineCount() > 0; },
                   [this] { windows_->main.close(); });
    // Start returns only after the window has closed, so the closing had to be arranged before
    // this call. At that time windows_ is still null, which is why the condition tests it first.
    TMainForm& form = Start({"/B"});
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(FileExists(kState.BenchmarkFileName));
    // Bench All had begun and did not come to its end.
    EXPECT_EQ(form.findChild<QPushButton*>("BenchmarkAllButton")->text(), "Running");
    // Strictly fewer lines than candidates shows that the run was cut short and did not finish
    // before the close.
    EXPECT_LT(form.ReportLineCount(), CandidateCount());
    EXPECT_TRUE(watcher.boxes.empty());
}

TEST_F(BatchMode, AFailedLogWriteShowsTheErrorAndTheProgramStaysOpen) {
    fs::create_directory(kState.ValidationFileName);  // a folder where the log should go
    test::ModalWatcher watcher;
    // The failed write keeps the window open, so the default condition would not be met; the wait
    // ends at the first message box.
    TMainForm& form = Start({"/V"}, [&] { return !watcher.boxes.empty(); });
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_NE(watcher.boxes[0].text.find(kState.ValidationFileName), std::string::npos);
    // Every candidate has its report line although the log could not be written.
    EXPECT_EQ(form.ReportLineCount(), CandidateCount());
}

// The example's candidates and a faulty one after the nineteen: the runs and
// both logs take them all from the registry, and only the faulty one fails.
class BatchWithLibraries : public BatchMode {
  protected:
    // The libraries are loaded before a test calls Start, because the selector is filled from the
    // registry when the windows are made. A failed ASSERT here skips the test body, but TearDown
    // still runs.
    void SetUp() override {
        BatchMode::SetUp();
        ASSERT_TRUE(
            LoadCandidateLibraries({OSTREL_EXAMPLE_LIBRARY, OSTREL_FAULTY_LIBRARY}).refused.empty());
        // More than one added candidate is needed, at least one besides the faulty one: with
        // nineteen built in, the count must reach 21.
        ASSERT_GT(CandidateCount(), kBuiltInCandidateCount + 1);
    }
    // The windows go first, while the candidates they list are still registered. Removing the
    // added ones then gives later tests in the same process the built-in registry again.
    void TearDown() override {
        BatchMode::TearDown();
        RemoveAddedCandidates();
    }
    static std::string OutcomeOf(const std::string& name) {
        return name == "Move_FAULTY_1" ? "Failed" : "Passed";
    }
};

TEST_F(BatchWithLibraries, TheSelectorListsThemAfterTheNineteen) {
    TMainForm& form = Start({}, Settled);
    ASSERT_EQ(form.SelectorItemCount(), CandidateCount());
    for (int i = 0; i < CandidateCount(); ++i)
        EXPECT_EQ(form.SelectorItemText(i), Candidates()[static_cast<size_t>(i)].name);
    EXPECT_EQ(form.SelectorItemText(CandidateCount() - 1), "Move_FAULTY_1");
}

TEST_F(BatchWithLibraries, ValidateAllValidatesThemAllAndLogsThem) {
    Start({"/V"});
    const auto log = LoadLines(kState.ValidationFileName);
    ASSERT_EQ(log.size(), 2u + CandidateCount() + 1u);
    for (int i = 0; i < CandidateCount(); ++i) {
        const std::string& name = Candidates()[static_cast<size_t>(i)].name;
        EXPECT_EQ(log[static_cast<size_t>(2 + i)], name + "\t" + OutcomeOf(name));
    }
}

TEST_F(BatchWithLibraries, BenchAllBenchmarksThemAllAndLogsThem) {
    Start({"/B"});
    const auto log = LoadLines(kState.BenchmarkFileName);
    ASSERT_EQ(log.size(), 2u + CandidateCount() + 1u);
    // Drops the two heading lines and the empty last element: a log of 24 elements leaves 21
    // candidate lines.
    const std::vector<std::string> report(log.begin() + 2, log.end() - 1);
    for (const Candidate& candidate : Candidates()) {
        // Lines are found by name here, not by position. The tab in the prefix keeps a name from
        // matching a longer one that begins with it.
        const auto line = std::find_if(report.begin(), report.end(), [&](const std::string& l) {
            return l.starts_with(candidate.name + "\t");
        });
        ASSERT_NE(line, report.end()) << candidate.name;
        if (candidate.name == "Move_FAULTY_1")
            EXPECT_EQ(*line, "Move_FAULTY_1\tFailed");
        else
            EXPECT_EQ(std::count(line->begin(), line->end(), '\t'), 7) << *line;
    }
}

TEST_F(BatchMode, LoadErrorsShowInOneBox) {
    test::ModalWatcher watcher;
    TMainForm& form = Start({}, Settled);
    ShowLoadErrors(form, {"candidate library a.so not loaded: no such file",
                          "candidate library b.so not loaded: a null candidate list"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.boxes.empty(); }, kNever));
    // One box is already there; this extra time lets a second one appear, without which the count
    // of one would prove little.
    QTest::qWait(50);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.boxes[0].text,
              "candidate library a.so not loaded: no such file\n"
              "candidate library b.so not loaded: a null candidate list");
}

}  // namespace
}  // namespace ostrel

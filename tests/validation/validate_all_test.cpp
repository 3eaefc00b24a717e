// SPDX-License-Identifier: Apache-2.0
#include "validation/validate_all.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "app/registry.h"
#include "platform/file_lock.h"
#include "platform/text_file.h"
#include "tests/support/recording_view.h"
#include "tests/validation/faulty_moves.h"
#include "validation/validation_run.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::RecordingView;

// Tests ValidateAllButtonClick through a recording view: what it shows, what it appends to the log
// and how it goes on after a failed candidate. The fixture gives each test its own folder and
// application state, and the test passes in the step that validates one candidate, either the real
// battery under short limits or a stub. The step finds its candidate in the global
// CurrentMoveFunction and reports failure by throwing; RunCancelled ends the whole run instead.
// ReportOf builds the expected report lines and ExpectBlock compares them with one block of the
// log.
const LogEnvironment kEnvironment{"ostrel", "9.4.1", "R- Q- O+", "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64",
                                  "AMD EPYC", "AMD MMX SSE SSE2 SSE3"};

// Begins at the bracket that closes the date and time, so ends_with can match it at any moment. It
// repeats the version and settings of kEnvironment and has to change with them.
const std::string kHeaderEnd = "] Running \"ostrel\" validation version 9.4.1 with compiler settings: \"R- Q- O+\".";
const std::string kHeaderLine2 =
    "OS: \"Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64\". CPU :\"AMD EPYC / AMD MMX SSE SSE2 SSE3\".";

// Binds the short limits, which leaves the one-argument step that ValidateAllButtonClick takes.
void ShortValidation(MainView& view) { ValidateButtonClick(view, test::ShortLimits()); }

// Outcomes go by position in the registry, so there may be no more of them than candidates. An
// entry becomes the name, a tab and the outcome.
std::vector<std::string> ReportOf(const std::vector<std::string>& outcomes) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < outcomes.size(); ++i) lines.push_back(std::string(Candidates()[i].name) + "\t" + outcomes[i]);
    return lines;
}

std::vector<std::string> AllPassed() { return ReportOf(std::vector<std::string>(CandidateCount(), "Passed")); }

// A range that runs past the end gives an empty list, so a comparison fails instead of reading
// outside the vector: of 5 lines, 2 from index 4 would need 6.
std::vector<std::string> Lines(const std::vector<std::string>& lines, size_t first, size_t count) {
    if (first + count > lines.size()) return {};
    return {lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(first + count)};
}

class ValidateAllTest : public testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time in separate folders.
    ValidateAllTest()
        : folder(fs::temp_directory_path() / ("ostrel_validate_all_" + std::to_string(getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // A process id can come round again, so a folder left by an earlier run is emptied first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        state = MakeAppState("Blended_SSE2_Intel_F6_M15", "9.4.1", 512, kEnvironment);
        // Puts the log into the test's folder under the name MakeAppState gave it, so this has to
        // follow that call.
        state.ValidationFileName = (folder / state.ValidationFileName).string();
    }
    ~ValidateAllTest() override { fs::remove_all(folder); }

    std::string Bytes() const {
        // Binary mode, so that the line ends arrive as they are in the file.
        std::ifstream file(state.ValidationFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // A block: header line 1 (its date and time aside), line 2, the report lines, one empty line.
    void ExpectBlock(const std::vector<std::string>& lines, size_t first, const std::vector<std::string>& report) {
        // The 3 are the two header lines and the empty last one. A failed ASSERT returns from this
        // helper, which keeps the indexing below within the list.
        ASSERT_GE(lines.size(), first + report.size() + 3);
        EXPECT_EQ(lines[first].front(), '[');
        EXPECT_TRUE(lines[first].ends_with(kHeaderEnd)) << lines[first];
        EXPECT_EQ(lines[first + 1], kHeaderLine2);
        EXPECT_EQ(Lines(lines, first + 2, report.size()), report);
        EXPECT_EQ(lines[first + 2 + report.size()], "");
    }

    fs::path folder;
    AppState state;
    RecordingView view;
};

TEST_F(ValidateAllTest, FirstRunWritesOneBlockWithEveryCandidatePassed) {
    ValidateAllButtonClick(view, state, ShortValidation);
    EXPECT_EQ(view.report, AllPassed());
    EXPECT_EQ(view.captions[Control::ValidateAllButton], "Validate All");
    EXPECT_EQ(view.page, Control::ReportTabSheet);
    EXPECT_EQ(view.status, "Finished");
    // The run leaves the last candidate selected, both in the view and in CurrentMoveFunction.
    EXPECT_EQ(view.SelectorIndex(), CandidateCount() - 1);
    EXPECT_EQ(CurrentMoveFunction, Candidates().back().routine);

    const std::vector<std::string> lines = LoadLines(state.ValidationFileName);
    ASSERT_EQ(lines.size(), 2u + CandidateCount() + 1u);
    ExpectBlock(lines, 0, AllPassed());
    EXPECT_EQ(state.LogLines, lines);
    // Every line ends in CR LF, and no line end stands alone.
    const std::string bytes = Bytes();
    size_t crlf = 0;
    // Steps over both characters of a pair. When the pairs and the single LF characters each
    // number as many as the lines, no LF lacks its CR.
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++crlf;
    EXPECT_EQ(crlf, lines.size());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(lines.size()));
    EXPECT_TRUE(bytes.ends_with("Passed\r\n\r\n"));
}

// The view keeps the first run's report lines, so the second block holds both runs. With 20
// candidates the first block would have 2 + 20 + 1 = 23 lines and the second 2 + 40 + 1 = 43.
TEST_F(ValidateAllTest, SecondRunAppendsABlockWithBothRunsReportLines) {
    ValidateAllButtonClick(view, state, ShortValidation);
    const std::vector<std::string> firstBlock = LoadLines(state.ValidationFileName);
    ValidateAllButtonClick(view, state, ShortValidation);

    std::vector<std::string> twoRuns = AllPassed();
    const std::vector<std::string> second = AllPassed();
    twoRuns.insert(twoRuns.end(), second.begin(), second.end());
    EXPECT_EQ(view.report, twoRuns);
    const std::vector<std::string> lines = LoadLines(state.ValidationFileName);
    ASSERT_EQ(lines.size(), firstBlock.size() + 2 + 2 * CandidateCount() + 1);
    EXPECT_EQ(Lines(lines, 0, firstBlock.size()), firstBlock);
    ExpectBlock(lines, firstBlock.size(), twoRuns);
}

TEST_F(ValidateAllTest, FailingCandidatesAreFailedAndTheNextStillRun) {
    // The step swaps faulty moves in for two selected candidates: a crash inside
    // the candidate and a wrong byte.
    const auto validate = [](MainView& v) {
        // The swap comes after the selection, so the report still carries the registry's name for
        // the candidate.
        if (v.SelectorText() == "Move_KYR_PAS_10") CurrentMoveFunction = test::CrashesInArrayCopy;
        if (v.SelectorText() == "Move_ZEP_IA32_5") CurrentMoveFunction = test::WrongByteInsideTheCount;
        ShortValidation(v);
    };
    ValidateAllButtonClick(view, state, validate);
    std::vector<std::string> outcomes(CandidateCount(), "Passed");
    // The registry positions of the two names swapped above.
    outcomes[2] = "Failed";
    outcomes[9] = "Failed";
    EXPECT_EQ(view.report, ReportOf(outcomes));
    EXPECT_EQ(view.status, "Finished");
    // The wrong byte turns the colour red, but a later candidate passes and its run sets it back
    // to green.
    EXPECT_EQ(view.errorColour, kGreen);
    ExpectBlock(LoadLines(state.ValidationFileName), 0, ReportOf(outcomes));
}

TEST_F(ValidateAllTest, UnwritableLogKeepsTheOldFileAndRaises) {
    ValidateAllButtonClick(view, state, ShortValidation);
    const std::string before = Bytes();

    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that the
    // code can report.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The new log holds the old block and a longer one, so it cannot fit in the old size.
    small.rlim_cur = before.size();
    setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    try {
        ValidateAllButtonClick(view, state, ShortValidation);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    // Restored before the checks, so that a failing check can still write its output to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_NE(message.find(state.ValidationFileName), std::string::npos) << message;
    EXPECT_EQ(Bytes(), before);
    // Nothing left behind but the log and the lock file that guards it.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    const std::string log = fs::path(state.ValidationFileName).filename();
    EXPECT_EQ(left, (std::vector<std::string>{log, LockFileName(log)}));
    // The lines of both runs are on screen although the second log was not written.
    EXPECT_EQ(view.report.size(), 2u * CandidateCount());
    EXPECT_EQ(view.captions[Control::ValidateAllButton], "Validate All");
}

// The steps around each candidate, seen through a validation that only looks.
TEST_F(ValidateAllTest, EachCandidateIsSelectedClearedAndRepaintedBeforeItsValidation) {
    view.recordEvents = true;
    int index = 0;
    std::vector<MoveFunction> validated;
    const auto validate = [&](MainView& v) {
        view.events.push_back("validate");
        validated.push_back(CurrentMoveFunction);
        EXPECT_EQ(v.EditText(Control::RunTimeEdit), "") << index;  // ClearResults ran
        // Gives ClearResults something to clear before the next candidate.
        v.SetEditText(Control::RunTimeEdit, "0:00:01");
        // Advanced before the throws, so a failed candidate counts as well.
        const int current = index++;
        if (current == 1) throw std::runtime_error("Move does not pass Validate17");
        if (current == 3) throw 3;  // not even a std::exception
        if (current == 4) view.selectorText = "renamed";
    };
    ValidateAllButtonClick(view, state, validate);

    std::vector<MoveFunction> registry;
    for (const Candidate& candidate : Candidates()) registry.push_back(candidate.routine);
    EXPECT_EQ(validated, registry);
    std::vector<std::string> outcomes(CandidateCount(), "Passed");
    outcomes[1] = outcomes[3] = "Failed";
    std::vector<std::string> report = ReportOf(outcomes);
    report[4] = "renamed\tPassed";  // the name is the selector's text after the validation
    EXPECT_EQ(view.report, report);

    const std::string caption = std::to_string(static_cast<int>(Control::ValidateAllButton));
    ASSERT_GE(view.events.size(), 4u);
    EXPECT_EQ(Lines(view.events, 0, 4),
              (std::vector<std::string>{"caption " + caption + ": Running",
                                        "page " + std::to_string(static_cast<int>(Control::ReportTabSheet)),
                                        "repaint", "select: Move_RTL_IA32_1"}));
    // select, ClearResults (4 series, 20 edits), repaint, validate, report line.
    const auto validate0 = std::find(view.events.begin(), view.events.end(), "validate");
    // Three opening events, the selection, 24 clearing events and a repaint come first, so the
    // validation stands at index 29.
    ASSERT_EQ(validate0 - view.events.begin(), 3 + 1 + 4 + 20 + 1);
    EXPECT_EQ(validate0[-1], "repaint");
    // Index 1 is the run time text that the step sets itself, which puts the report line at 2.
    EXPECT_EQ(validate0[2], "report: Move_RTL_IA32_1\tPassed");  // after the step's own text
    EXPECT_EQ(validate0[3], "select: Move_RTL_PAS_1");
    EXPECT_EQ(view.events.back(), "caption " + caption + ": Validate All");
}

TEST_F(ValidateAllTest, ClosingTheWindowEndsTheRunWithoutALog) {
    int index = 0;
    const auto validate = [&](MainView&) {
        // Thrown for the fourth candidate, after three report lines. Unlike the other exceptions
        // it has to leave the run, not become a Failed line.
        if (index++ == 3) throw RunCancelled{};
    };
    EXPECT_THROW(ValidateAllButtonClick(view, state, validate), RunCancelled);
    EXPECT_EQ(view.report.size(), 3u);
    EXPECT_FALSE(FileExists(state.ValidationFileName));
}

}  // namespace
}  // namespace ostrel

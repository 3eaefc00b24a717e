// SPDX-License-Identifier: Apache-2.0
// On the offscreen platform nobody sees an error box: the batch run's failure
// goes to stderr and ends the program with exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "app/registry.h"
#include "cli/progress_line.h"
#include "platform/text_file.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/work_folder.h"
#include "tests/validation/short_limits.h"
#include "ui/windows.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Runs the windows as a batch validation and checks the exit code, the error stream and the files
// it leaves. Each test starts with a fresh work folder, which TearDown drops. Run combines the
// fixed caption and state with short validation limits and passes them to ExecWindows, whose
// result stands for the program's exit code. Errors arrive in the stream the test hands in, so
// they can be compared as text.
class UnseenErrors : public testing::Test {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }
    void SetUp() override { folder_.emplace("ostrel_unseen"); }
    void TearDown() override {
        folder_.reset();
    }
    int Run(std::vector<std::string> parameters, std::ostream* unseenErrors,
            ProgressLine* progress = nullptr) {
        RunSettings settings;
        settings.validation = test::ShortLimits();
        settings.progress = progress;
        return ExecWindows(test::TestCaption(), test::TestState(), std::move(parameters),
                           std::move(settings), unseenErrors);
    }

    std::optional<test::WorkFolder> folder_;
};

TEST_F(UnseenErrors, AFailedLogWriteGoesToStderrAndEndsWithOne) {
    const std::string log = test::TestState().ValidationFileName;
    fs::create_directory(log);  // a folder where the log should go
    // Would record and close any message box, so the empty list below shows that none opened, and
    // a box that did open could not block the test.
    test::ModalWatcher watcher;
    std::ostringstream err;
    EXPECT_EQ(Run({"/V"}, &err), 1);
    EXPECT_TRUE(watcher.boxes.empty());
    const std::string text = err.str();
    EXPECT_TRUE(text.starts_with("ostrel: ")) << text;
    EXPECT_NE(text.find(log), std::string::npos) << text;
    // Together with the check of the ending, this makes the message exactly one line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_TRUE(text.ends_with("\n")) << text;
}

TEST_F(UnseenErrors, ASuccessfulRunEndsWithZeroAndSaysNothing) {
    std::ostringstream err;
    EXPECT_EQ(Run({"/V"}, &err), 0);
    EXPECT_EQ(err.str(), "");
    // The log's length follows the registry, with one line per candidate and three more, so it
    // stays right when candidates are added.
    EXPECT_EQ(LoadLines(test::TestState().ValidationFileName).size(), 2u + CandidateCount() + 1u);
}

TEST_F(UnseenErrors, TheRunsProgressGoesToTheProgressLine) {
    // The file has no name to clean up and vanishes when it is closed. It is written and read
    // through the same stream, so it has to be rewound in between.
    std::FILE* stream = std::tmpfile();
    ProgressLine progress(stream, false);
    std::ostringstream err;
    EXPECT_EQ(Run({"/V"}, &err, &progress), 0);
    std::rewind(stream);
    std::string text;
    // c stays an int until it has been compared, since EOF lies outside the range of the
    // characters.
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    std::fclose(stream);
    const std::string count = std::to_string(CandidateCount());
    EXPECT_TRUE(text.starts_with("Move_RTL_IA32_1 (1/" + count + "): Validate17 Running\n")) << text;
    // The prefix of the last candidate's lines, where both numbers are the full count, as in
    // (40/40) for forty candidates.
    const std::string last = Candidates().back().name + " (" + count + "/" + count + "): ";
    // Searched as one string, so the three lines have to follow each other directly with no other
    // progress between them.
    EXPECT_NE(text.find(last + "Validating Array copy\n" + last + "Validating page edges\n" + last +
                        "Finished\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace ostrel

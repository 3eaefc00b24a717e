// On the offscreen platform nobody sees an error box: the batch run's failure
// goes to stderr and ends the program with exit code 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/registry.h"
#include "platform/text_file.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/scoped_env.h"
#include "tests/validation/short_limits.h"
#include "ui/windows.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

class UnseenErrors : public testing::Test {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("ostrel_unseen_" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "work");
        previous_ = fs::current_path();
        fs::current_path(base_ / "work");
        config_ = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", (base_ / "config").string());
    }
    void TearDown() override {
        fs::current_path(previous_);
        config_.reset();
        fs::remove_all(base_);
    }
    int Run(std::vector<std::string> parameters, std::ostream* unseenErrors) {
        RunSettings settings;
        settings.validation = test::ShortLimits();
        return ExecWindows(test::TestCaption(), test::TestState(), std::move(parameters),
                           std::move(settings), unseenErrors);
    }

    fs::path base_, previous_;
    std::unique_ptr<test::ScopedEnv> config_;
};

TEST_F(UnseenErrors, AFailedLogWriteGoesToStderrAndEndsWithOne) {
    const std::string log = test::TestState().ValidationFileName;
    fs::create_directory(log);  // a folder where the log should go
    test::ModalWatcher watcher;
    std::ostringstream err;
    EXPECT_EQ(Run({"/V"}, &err), 1);
    EXPECT_TRUE(watcher.boxes.empty());
    const std::string text = err.str();
    EXPECT_TRUE(text.starts_with("ostrel: ")) << text;
    EXPECT_NE(text.find(log), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_TRUE(text.ends_with("\n")) << text;
}

TEST_F(UnseenErrors, ASuccessfulRunEndsWithZeroAndSaysNothing) {
    std::ostringstream err;
    EXPECT_EQ(Run({"/V"}, &err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(LoadLines(test::TestState().ValidationFileName).size(), 2u + CandidateCount() + 1u);
}

}  // namespace
}  // namespace ostrel

#include "cli/headless_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
namespace {

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class HeadlessUsageTest : public testing::TestWithParam<UsageCase> {};

// Each ends before any work is done: no log file, no clock measurement.
TEST_P(HeadlessUsageTest, ClearErrorAndExitCodeTwo) {
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.begin(), "ostrel");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunHeadlessCommand(static_cast<int>(argv.size()), argv.data(), out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind(std::string("ostrel: ") + GetParam().message, 0), 0u) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, HeadlessUsageTest,
    testing::Values(
        UsageCase{"UnknownCandidate",
                  {"--validate", "Move_RTL_IA32_1", "Move_Nope"},
                  "unknown candidate 'Move_Nope'"},
        UsageCase{"ZeroJobs",
                  {"--validate", "--jobs", "0"},
                  "'--jobs' wants a whole number from 1 to 4096, not '0'"},
        UsageCase{"JobsNotANumber", {"--validate", "--jobs=4x"}, "'--jobs' wants a whole number"},
        UsageCase{
            "MissingValue", {"--bench", "--repetitions"}, "option '--repetitions' needs a value"},
        UsageCase{"JobsForBench", {"--bench", "--jobs", "2"}, "'--jobs' belongs to '--validate'"},
        UsageCase{"RepetitionsForValidate",
                  {"--validate", "--repetitions", "2"},
                  "'--repetitions' belongs to '--bench'"},
        UsageCase{"BothCommands",
                  {"--validate", "--bench"},
                  "'--validate' and '--bench' cannot be used together"},
        UsageCase{"SameFileTwice",
                  {"--bench", "--json", "a", "--csv=a"},
                  "'--json' and '--csv' name the same file"},
        UsageCase{"UnknownOption", {"--bench", "--fast"}, "unrecognized option '--fast'"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The window's validations take --jobs too (ostrel -V --jobs 4), read the same way.
TEST(HeadlessCommand, JobsForTheWindowAreReadAsForValidate) {
    EXPECT_EQ(JobsValue("4"), 4);
    EXPECT_EQ(JobsValue("4096"), 4096);
    for (const char* bad : {"0", "4097", "4x", ""}) {
        try {
            JobsValue(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), std::string("'--jobs' wants a whole number from 1 to 4096, not '") + bad + "'");
        }
    }
}

TEST(HeadlessCommand, OtherArgumentsAreLeftToTheWindow) {
    for (std::vector<std::string> arguments : {std::vector<std::string>{"ostrel"},
                                               {"ostrel", "-C", "/B"},
                                               {"ostrel", "--", "--validate"}}) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunHeadlessCommand(static_cast<int>(argv.size()), argv.data(), out, err),
                  std::nullopt);
    }
}

}  // namespace
}  // namespace ostrel

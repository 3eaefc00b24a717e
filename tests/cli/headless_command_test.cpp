// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "cli/command_line.h"

namespace ostrel {
namespace {

// Checks what RunHeadlessCommand and ReadCommandLine decide from the arguments alone, before a
// benchmark or validation begins. Wrong use has to end with code 2, a message on the error stream
// and nothing on the output stream, while arguments that name no headless command give no exit
// code at all. Most wrong uses are rows of one table, each with its arguments and the start of the
// message it must produce. The later tests cover the job count, outputs that would replace a log,
// and the arguments left to the window.
struct UsageCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores only.
    const char* name;
    std::vector<std::string> arguments;
    // Compared as the beginning of the message after "ostrel: ", so a row may leave out a tail
    // that is long or depends on the system.
    const char* message;
};

class HeadlessUsageTest : public testing::TestWithParam<UsageCase> {};

// Each ends before any work is done: no log file, no clock measurement.
TEST_P(HeadlessUsageTest, ClearErrorAndExitCodeTwo) {
    std::vector<std::string> arguments = GetParam().arguments;
    // RunHeadlessCommand expects what main receives, with the program's name first. The insertion
    // has to come before argv is filled, because it can move the strings.
    arguments.insert(arguments.begin(), "ostrel");
    std::vector<char*> argv;
    // argv only points into the strings of arguments, which must stay alive and unchanged until
    // the call returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunHeadlessCommand(static_cast<int>(argv.size()), argv.data(), out, err), 2);
    EXPECT_EQ(out.str(), "");
    // rfind with position 0 can match at the start only, so a message that appears later in the
    // text does not count.
    EXPECT_EQ(err.str().rfind(std::string("ostrel: ") + GetParam().message, 0), 0u) << err.str();
}

// Arguments quoted in a message must come back in visible form: the single byte 0x1B is expected
// as the four characters \x1B and the bell as \x07, so that they do not act on the terminal. Paths
// are compared by the file they mean, so x.out and ./x.out clash, as do two uses of "-". The row
// for the missing mix file stops after the path, since the reason that follows comes from
// elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HeadlessUsageTest,
    testing::Values(
        UsageCase{"UnknownCandidate",
                  {"--validate", "Move_RTL_IA32_1", "Move_Nope"},
                  "unknown candidate 'Move_Nope' ('ostrel --list-candidates' lists them)"},
        UsageCase{"ZeroJobs",
                  {"--validate", "--jobs", "0"},
                  "'--jobs' wants a whole number from 1 to 4096, not '0'"},
        UsageCase{"JobsNotANumber", {"--validate", "--jobs=4x"}, "'--jobs' wants a whole number"},
        UsageCase{"MissingValue", {"--bench", "--repetitions"}, "option '--repetitions' needs N"},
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
        UsageCase{"UnknownOption", {"--bench", "--fast"}, "unrecognized option '--fast'"},
        // An option is no file name: no benchmark runs.
        UsageCase{"JsonBeforeTheCommand",
                  {"--json", "--validate", "Move_RTL_IA32_1"},
                  "option '--json' needs FILE"},
        UsageCase{"CandidatesBeforeTheCommand",
                  {"--candidates", "--validate", "Move_RTL_IA32_1"},
                  "option '--candidates' needs FILE.so[,FILE.so...]"},
        UsageCase{"OneFileInTwoSpellings",
                  {"--bench", "--json", "x.out", "--csv", "./x.out"},
                  "'--json' and '--csv' name the same file"},
        UsageCase{"StandardOutputTwice",
                  {"--validate", "--json", "-", "--csv=-"},
                  "'--json' and '--csv' name the same file"},
        UsageCase{"UnknownNameEscaped",
                  {"--validate", "Move_\x1b[2J"},
                  "unknown candidate 'Move_\\x1B[2J'"},
        UsageCase{"BadJobsEscaped",
                  {"--validate", "--jobs=\x1b]0;x\a"},
                  "'--jobs' wants a whole number from 1 to 4096, not '\\x1B]0;x\\x07'"},
        UsageCase{"WorkloadsBesideBench",
                  {"--bench", "--workloads"},
                  "'--bench' and '--workloads' cannot be used together"},
        UsageCase{"UnknownMix", {"--workloads", "--mix", "MemmoveGoogleA,Nope"}, "unknown mix 'Nope'"},
        UsageCase{"EmptyMixName", {"--workloads", "--mix=A,,B"}, "option '--mix' has an empty name"},
        UsageCase{"UnknownLevel", {"--workloads", "--level", "L1,L4"}, "unknown level 'L4'"},
        UsageCase{"SeedNotANumber", {"--workloads", "--seed", "-3"}, "'--seed' wants a whole number"},
        UsageCase{"MixForBench", {"--bench", "--mix", "A"}, "'--mix' belongs to '--workloads' and '--scaling'"},
        UsageCase{"JobsForWorkloads", {"--workloads", "--jobs", "2"}, "'--jobs' belongs to '--validate'"},
        UsageCase{"NearCandidateNames",
                  {"--bench", "Move_KYR_SSE2_1"},
                  "unknown candidate 'Move_KYR_SSE2_1'; did you mean Move_KYR_SSE2_10? ('ostrel --list-candidates' lists them)"},
        UsageCase{"NearCandidateNamesInAnyCase",
                  {"--validate", "move_kyr_sse_10"},
                  "unknown candidate 'move_kyr_sse_10'; did you mean Move_KYR_SSE_10?"},
        UsageCase{"NearOptionName", {"--validate", "--job", "2"}, "unrecognized option '--job'; did you mean --jobs?"},
        UsageCase{"RepeatedJson", {"--workloads", "--json", "a", "--json", "b"}, "option '--json' given twice"},
        UsageCase{"RepeatedRepetitions", {"--bench", "--repetitions=2", "--repetitions=3"},
                  "option '--repetitions' given twice"},
        UsageCase{"BatchSwitchBesideACommand", {"--bench", "/B"}, "'/B' is a switch of the window"},
        UsageCase{"MissingMixFile", {"--workloads", "--mix-file", "/nonexistent/m.csv"},
                  "the mix file cannot be used: /nonexistent/m.csv: "}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The window's validations take --jobs too (ostrel -V --jobs 4), read the same way.
TEST(HeadlessCommand, JobsForTheWindowAreReadAsForValidate) {
    // The value is given once as a separate argument and once after an equals sign; 4096 is the
    // largest count accepted.
    EXPECT_EQ(ReadCommandLine({"-V", "--jobs", "4"}).Value("--jobs"), "4");
    EXPECT_EQ(ReadCommandLine({"--jobs=4096"}).Value("--jobs"), "4096");
    // 0 and 4097 lie just outside the range, 4x begins with a valid digit, and the empty text
    // stands for "--jobs=" with nothing after it.
    for (const char* bad : {"0", "4097", "4x", ""}) {
        try {
            ReadCommandLine({"-V", std::string("--jobs=") + bad});
            // Reached only when no UsageError was thrown, which means the bad value was accepted.
            ADD_FAILURE() << bad;
        } catch (const UsageError& error) {
            // *bad is 0 only for the empty text. That counts as a missing value and gets the
            // message for one, not the message about the range.
            EXPECT_EQ(error.message, *bad == 0 ? std::string("option '--jobs' needs N")
                                               : std::string("'--jobs' wants a whole number from 1 to 4096, not '") +
                                                     bad + "'");
        }
    }
}

// The log is named after this machine's processor class.
TEST(HeadlessCommand, AnOutputThatIsTheLogIsRefusedBeforeAnyWork) {
    for (const bool validate : {true, false}) {
        // RunHeadlessCommand takes no state from its caller, so the test asks HostAppState for the
        // log names the command will use on this machine.
        const AppState state = HostAppState();
        // The log's path stays last, because the final check finds it through arguments.back().
        std::vector<std::string> arguments = {
            "ostrel", validate ? "--validate" : "--bench", "Move_RTL_IA32_1", "--csv",
            validate ? state.ValidationFileName : state.BenchmarkFileName};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadlessCommand(static_cast<int>(argv.size()), argv.data(), out, err), 2);
        // Searched for anywhere in the text, as the words before it are not fixed here. Each
        // command is tried with its own log and must name the right kind.
        EXPECT_NE(err.str().find(validate ? "is the validation log; it is not overwritten"
                                          : "is the benchmark log; it is not overwritten"),
                  std::string::npos)
            << err.str();
        // Shows that the refusal came before the file was opened for writing. A log already lying
        // at that path would fail this check as well.
        EXPECT_FALSE(std::filesystem::exists(arguments.back()));
    }
}

TEST(HeadlessCommand, OtherArgumentsAreLeftToTheWindow) {
    // No arguments, switches of the window, and a command name behind "--", which ends the options
    // and so makes --validate an ordinary argument. The first element spells out its type because
    // the loop cannot deduce one from bare braces.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"ostrel"},
                                               {"ostrel", "-C", "/B"},
                                               {"ostrel", "--", "--validate"}}) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        std::ostringstream out;
        std::ostringstream err;
        // nullopt tells the caller that no headless command was asked for. It differs from 0,
        // which would mean that a command ran and succeeded.
        EXPECT_EQ(RunHeadlessCommand(static_cast<int>(argv.size()), argv.data(), out, err),
                  std::nullopt);
    }
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel {
namespace {

using Texts = std::vector<std::string>;

// A row lists its options in the order given. The switch that picks the command is one of them,
// with an empty value, as in {"--bench", ""}. The window has no switch of its own, so its rows
// hold just the options given with it.
struct ReadCase {
    const char* name;
    Texts arguments;
    Command command;
    std::vector<std::pair<std::string, std::string>> options;  // name, value
    Texts rest;     // the names or files; for the window what it ignores
    // A row that leaves this out also checks that no help was asked for.
    bool help = false;
    // GoogleTest finds this through argument-dependent lookup. Without it, a failing parameter
    // would be printed as the raw bytes of the struct.
    friend void PrintTo(const ReadCase& test, std::ostream* out) { *out << test.name; }
};

class ReadingTheCommandLine : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingTheCommandLine, SortsEveryArgument) {
    const ReadCase& c = GetParam();
    const CommandLine line = ReadCommandLine(c.arguments);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.help, c.help);
    // The parsed options refer to their description by pointer, so they are flattened to name and
    // value first. Comparing the vectors then checks order and repetition too: "--mix-file" given
    // twice must come out as two entries, in the order typed.
    std::vector<std::pair<std::string, std::string>> options;
    for (const auto& given : line.options) options.emplace_back(given.option->name, given.value);
    EXPECT_EQ(options, c.options);
    // The window ignores what it does not know and collects it in unknown, while a command keeps
    // its names or files in arguments. Each row is compared with the list that its command fills.
    EXPECT_EQ(c.command == Command::Window ? line.unknown : line.arguments, c.rest);
    if (c.command != Command::Window) EXPECT_TRUE(line.unknown.empty());
}

// An option's value is cut at the first equals sign, so "--candidates=b=c.so" gives "b=c.so". A
// joined value may look like an option ("--json=--flag"). After "--" the names of options become
// plain arguments, and so does a second "--", but the window still takes "/V" as its switch, which
// is why that row leaves just "--jobs" and "--". The same name can differ by command: "--sizes"
// takes "64,4096" with "--placement" but is a flag with "--compare", where the next argument stays
// a file. "-h" is recorded as "--help", and "--help" beside a command leaves that command
// selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTheCommandLine,
    testing::Values(
        ReadCase{"Nothing", {}, Command::Window, {}, {}},
        ReadCase{"ValueNextOrAfterEquals",
                 {"--candidates", "a.so", "--candidates=b=c.so", "--jobs=3"},
                 Command::Window,
                 {{"--candidates", "a.so"}, {"--candidates", "b=c.so"}, {"--jobs", "3"}},
                 {}},
        ReadCase{"ValueLikeAnOptionAfterEquals",
                 {"--bench", "--json=--flag"},
                 Command::Bench,
                 {{"--bench", ""}, {"--json", "--flag"}},
                 {}},
        ReadCase{"CommandAnywhere",
                 {"Move_A", "--json", "x", "--validate", "Move_B"},
                 Command::Validate,
                 {{"--json", "x"}, {"--validate", ""}},
                 {"Move_A", "Move_B"}},
        ReadCase{"BatchSwitchesAreTheWindows",
                 {"-C", "/b", "-v", "C", "/CB", "--C", "-"},
                 Command::Window,
                 {},
                 {"C", "/CB", "--C", "-"}},
        ReadCase{"NoOptionsAfterDoubleDash",
                 {"--", "--jobs", "/V", "--"},
                 Command::Window,
                 {},
                 {"--jobs", "--"}},
        ReadCase{"NamesAfterDoubleDash",
                 {"--bench", "--", "--json", "-C"},
                 Command::Bench,
                 {{"--bench", ""}},
                 {"--json", "-C"}},
        ReadCase{"CompareFilesAfterDoubleDash",
                 {"--compare", "--baseline=M", "--", "--sizes"},
                 Command::Compare,
                 {{"--compare", ""}, {"--baseline", "M"}},
                 {"--sizes"}},
        ReadCase{"ScalingListsAndStandardOutput",
                 {"--scaling", "--threads=1,2", "--level", "L1,DRAM", "--json", "-"},
                 Command::Scaling,
                 {{"--scaling", ""}, {"--threads", "1,2"}, {"--level", "L1,DRAM"}, {"--json", "-"}},
                 {}},
        ReadCase{"PlacementSizes",
                 {"--placement", "--sizes", "64,4096", "Move_A", "--duration=2"},
                 Command::Placement,
                 {{"--placement", ""}, {"--sizes", "64,4096"}, {"--duration", "2"}},
                 {"Move_A"}},
        ReadCase{"CompareSizesStillAFlag",
                 {"--compare", "--sizes", "r.json"},
                 Command::Compare,
                 {{"--compare", ""}, {"--sizes", ""}},
                 {"r.json"}},
        ReadCase{"RepeatedOptionsThatMayBe",
                 {"--workloads", "--mix-file", "a.csv", "--mix-file=b.csv", "--candidates", "x.so"},
                 Command::Workloads,
                 {{"--workloads", ""}, {"--mix-file", "a.csv"}, {"--mix-file", "b.csv"}, {"--candidates", "x.so"}},
                 {}},
        ReadCase{"ShortHelp", {"-h"}, Command::Help, {{"--help", ""}}, {}, true},
        ReadCase{"HelpOfACommand",
                 {"--compare", "--help", "x.txt"},
                 Command::Compare,
                 {{"--compare", ""}, {"--help", ""}},
                 {"x.txt"},
                 true},
        ReadCase{"ListCandidatesWithLibraries",
                 {"--list-candidates", "--candidates", "x.so"},
                 Command::ListCandidates,
                 {{"--list-candidates", ""}, {"--candidates", "x.so"}},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The message is the whole text of the error, so a change of wording in the parser has to be made
// here as well.
struct ErrorCase {
    const char* name;
    Texts arguments;
    std::string message;
    friend void PrintTo(const ErrorCase& test, std::ostream* out) { *out << test.name; }
};

class CommandLineErrors : public testing::TestWithParam<ErrorCase> {};

// ReadCommandLine reports by throwing. Reaching the line after the call is therefore the failure,
// and an exception of another type escapes the handler and fails the test too.
TEST_P(CommandLineErrors, AreUsageErrors) {
    try {
        ReadCommandLine(GetParam().arguments);
        ADD_FAILURE() << "no usage error";
    } catch (const UsageError& error) {
        EXPECT_EQ(error.message, GetParam().message);
    }
}

// Limits are probed from just outside: 0 and 4097 for "--jobs", whose range is 1 to 4096. For a
// list the message quotes the bad item alone, 'x' out of "1,x", whereas an unrecognized option is
// quoted whole, 'thread=2' with its dashes, although the suggestion is found from the name before
// the equals sign. Giving an option twice has two wordings: a list option such as "--level" adds
// that its values go in one list with commas, a single-valued one such as "--seed" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrors,
    testing::Values(
        ErrorCase{"ValueMissing", {"--candidates"}, "option '--candidates' needs FILE.so[,FILE.so...]"},
        // An option is never taken for the value before it.
        ErrorCase{"OptionIsNoValue", {"--json", "--validate"}, "option '--json' needs FILE"},
        ErrorCase{"EmptyValue", {"--bench", "--csv="}, "option '--csv' needs FILE"},
        ErrorCase{"FlagWithAValue", {"--sysinfo=1"}, "option '--sysinfo' takes no value"},
        ErrorCase{"TwoCommands", {"--validate", "--scaling"}, "'--validate' and '--scaling' cannot be used together"},
        ErrorCase{"TwoInformationOptions", {"--version", "--sysinfo"},
                  "'--version' and '--sysinfo' cannot be used together"},
        ErrorCase{"InformationWithAnotherCommand", {"--sysinfo", "--workloads"},
                  "'--sysinfo' and '--workloads' cannot be used together"},
        ErrorCase{"InformationWithAnArgument", {"--list-candidates", "extra"},
                  "'--list-candidates' takes no arguments, not 'extra'"},
        ErrorCase{"InformationWithAnOption", {"--list-candidates", "--json", "x"},
                  "'--json' belongs to '--validate', '--bench', '--workloads', '--scaling', '--placement', '--compare', '--rank' and '--winners'"},
        ErrorCase{"HelpWithAnArgument", {"--help", "extra"}, "'--help' takes no arguments, not 'extra'"},
        ErrorCase{"AnOptionOfAnotherCommand", {"--bench", "--jobs", "2"},
                  "'--jobs' belongs to '--validate' and the window"},
        ErrorCase{"AnOptionWithoutItsCommand", {"--seed", "3"}, "'--seed' belongs to '--workloads' and '--scaling'"},
        ErrorCase{"UnknownOptionOfACommand", {"--bench", "--fast"}, "unrecognized option '--fast'"},
        ErrorCase{"UnknownOptionNearAKnownOne", {"--scaling", "--thread=2"},
                  "unrecognized option '--thread=2'; did you mean --threads?"},
        ErrorCase{"BatchSwitchWithACommand", {"--validate", "-C"}, "'-C' is a switch of the window"},
        ErrorCase{"SingleValuedTwice", {"--workloads", "--seed", "1", "--seed=2"}, "option '--seed' given twice"},
        ErrorCase{"ListTwice", {"--workloads", "--level", "L1", "--level", "L2"},
                  "option '--level' given twice; its values go in one list, with commas"},
        ErrorCase{"CommandTwice", {"--bench", "--bench"}, "option '--bench' given twice"},
        ErrorCase{"ZeroJobs", {"--jobs", "0"}, "'--jobs' wants a whole number from 1 to 4096, not '0'"},
        ErrorCase{"JobsBeyond", {"--validate", "--jobs=4097"}, "'--jobs' wants a whole number from 1 to 4096, not '4097'"},
        ErrorCase{"JobsNotANumber", {"--jobs", "4x"}, "'--jobs' wants a whole number from 1 to 4096, not '4x'"},
        ErrorCase{"ThreadsNotNumbers", {"--scaling", "--threads", "1,x"},
                  "'--threads' wants whole numbers from 1 to 65536, not 'x'"},
        ErrorCase{"SeedNegative", {"--scaling", "--seed", "-3"},
                  "'--seed' wants a whole number from 0 to 18446744073709551615, not '-3'"},
        ErrorCase{"UnknownLevel", {"--workloads", "--level", "L1,l2"},
                  "unknown level 'l2'; the levels are L1, L2, LLC and DRAM; did you mean L2?"},
        ErrorCase{"EmptyMixName", {"--workloads", "--mix=A,,B"}, "option '--mix' has an empty name"},
        ErrorCase{"PlacementSizeZero", {"--placement", "--sizes", "64,0"},
                  "'--sizes' wants whole numbers from 1 to 67108864, not '0'"},
        ErrorCase{"CompareSizesTakeNoValue", {"--compare", "--sizes=64"}, "option '--sizes' takes no value"},
        ErrorCase{"ThreadsOfScalingOnly", {"--placement", "--threads", "2"}, "'--threads' belongs to '--scaling'"},
        ErrorCase{"PlotNotPng", {"--scaling", "--plot", "x.txt"}, "'--plot' writes a .png file, not 'x.txt'"},
        ErrorCase{"PlotSizeWithoutCross", {"--compare", "--plot-size", "1600"},
                  "--plot-size wants WIDTHxHEIGHT, each from 300 to 8000 pixels, not '1600'"},
        ErrorCase{"BaselineRunZero", {"--compare", "--baseline-run", "0"},
                  "'--baseline-run' wants a whole number from 1 to 1000, not '0'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The accessors differ in what they return for the same kind of input. Value gives nullopt for an
// option that was not given, which keeps it apart from an empty value.
TEST(CommandLine, ValuesItemsAndOccurrences) {
    const CommandLine line = ReadCommandLine(
        {"--workloads", "--mix", "A,B", "--candidates", "a.so,b.so", "--candidates=c.so", "--seed", "7"});
    EXPECT_EQ(line.Value("--seed"), "7");
    EXPECT_EQ(line.Value("--json"), std::nullopt);
    EXPECT_EQ(line.Items("--mix"), (Texts{"A", "B"}));
    // "--mix" is split at its commas, but "--candidates" is not: it yields one item per
    // occurrence, so "a.so,b.so" stays whole and "c.so" follows it.
    EXPECT_EQ(line.Items("--candidates"), (Texts{"a.so,b.so", "c.so"}));
    const auto given = line.Occurrences("--candidates");
    // The size has to be asserted, not just expected, because the next lines index both elements.
    ASSERT_EQ(given.size(), 2u);
    // joined tells whether the value came in the same argument after an equals sign
    // ("--candidates=c.so") or as the argument after it.
    EXPECT_FALSE(given[0].joined);
    EXPECT_TRUE(given[1].joined);
    EXPECT_TRUE(line.Has("--workloads"));
    EXPECT_FALSE(line.Has("--level"));
}

// Parsing fails before there is a CommandLine to ask, so the error itself carries the command read
// so far. That decides the pointer: "--compare" has a help of its own, while "--bench" leads to
// the general one.
TEST(CommandLine, AUsageErrorKnowsItsCommandAndPointsToItsHelp) {
    // The first pair spells out its type because the element type of the list is deduced from it;
    // the second can then be plain braces. Both rows fail alike, on "--csv" without its value.
    for (const auto& [arguments, pointer] :
         {std::pair<Texts, std::string>{{"--compare", "--csv"}, "Try 'ostrel --compare --help'"},
          {{"--bench", "--csv"}, "Try 'ostrel --help'"}}) {
        try {
            ReadCommandLine(arguments);
            ADD_FAILURE();
        } catch (const UsageError& error) {
            std::ostringstream err;
            // The return value is the exit code for the process, 2 for every usage error here.
            EXPECT_EQ(ReportUsageError(error, error.command, err), 2);
            EXPECT_NE(err.str().find(pointer), std::string::npos) << err.str();
        }
    }
}

// shown is the text expected between the quotes of the warning, so its backslashes are doubled:
// the output holds the four characters \xFF, not the byte.
struct ShownCase {
    const char* name;
    std::string argument;
    std::string shown;
    friend void PrintTo(const ShownCase& test, std::ostream* out) { *out << test.name; }
};

class UnknownArgumentWarning : public testing::TestWithParam<ShownCase> {};

// One line each; what a terminal cannot show as it is goes escaped.
TEST_P(UnknownArgumentWarning, ShowsTheArgumentOnOneLine) {
    std::ostringstream err;
    // The expected line is complete, with its newline, so a second line or a stray hint would fail
    // the test as well.
    WarnUnknownArguments({GetParam().argument}, err);
    EXPECT_EQ(err.str(), "ostrel: ignoring unknown argument '" + GetParam().shown + "'\n");
}

// Valid UTF-8 passes unchanged, and other bytes are escaped one by one in upper-case hex. Not
// every well-formed-looking sequence is valid: C0 AF is a two-byte form of a one-byte character,
// ED A0 80 encodes the surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last code
// point. Tab and newline are escaped too, which keeps the warning on one line. The literal "a\xFF"
// "b" is split because a hex escape would otherwise swallow the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UnknownArgumentWarning,
    testing::Values(ShownCase{"Plain", "--bogus", "--bogus"},
                    ShownCase{"Utf8Kept", "--gr\u00F6\u00DFe-\u066B-\U0001F600",
                              "--gr\u00F6\u00DFe-\u066B-\U0001F600"},
                    ShownCase{"InvalidByte",
                              "a\xFF"
                              "b",
                              "a\\xFFb"},
                    ShownCase{"CutSequence", "\xC3", "\\xC3"},
                    ShownCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
                    ShownCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    ShownCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                    ShownCase{"Controls", "a\tb\nc\x1B[0m\x7F", "a\\x09b\\x0Ac\\x1B[0m\\x7F"},
                    ShownCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Arguments are reported in order, one line each, and the hint appears just where an option is
// near: "--workload" gets one, "-h2" does not, although "-h" exists. The parameterized tests run
// under the prefix "Arguments/", so this plain test does not clash with their suite of the same
// name.
TEST(UnknownArgumentWarning, NamesANearOption) {
    std::ostringstream err;
    WarnUnknownArguments({"--workload", "-h2"}, err);
    EXPECT_EQ(err.str(),
              "ostrel: ignoring unknown argument '--workload' (did you mean --workloads?)\n"
              "ostrel: ignoring unknown argument '-h2'\n");
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel {
namespace {

// A table like the program's, with an option that takes a value.
constexpr LongOption kOptions[] = {
    {"--flag", "", "a flag"},
    {"--file", "FILE", "a file"},
};

// One command line and the three lists ReadCommandLine is expected to sort it into. An argument
// may land in none of them, as a known batch switch does.
struct ReadCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> options;  // name, value
    std::vector<std::string> unknown;
    // Has a default so that rows without problems can leave it out.
    std::vector<std::string> problems = {};
    // GoogleTest finds this by name and prints the case's name for a failure instead of the
    // object's bytes.
    friend void PrintTo(const ReadCase& test, std::ostream* out) { *out << test.name; }
};

class ReadingTheCommandLine : public testing::TestWithParam<ReadCase> {};

// The whole lists are compared, so the order and the repeats of the arguments count as well as
// their presence.
TEST_P(ReadingTheCommandLine, SortsEveryArgument) {
    const ReadCase& c = GetParam();
    const CommandLine line = ReadCommandLine(c.arguments, kOptions);
    std::vector<std::pair<std::string, std::string>> options;
    // Copied into plain pairs, which can be compared and printed as a whole.
    for (const auto& given : line.options) options.emplace_back(given.name, given.value);
    EXPECT_EQ(options, c.options);
    EXPECT_EQ(line.unknown, c.unknown);
    EXPECT_EQ(line.problems, c.problems);
}

// A value is split off at the first "=", so "--file=b=c.so" gives "b=c.so". A batch switch is one
// known letter after "-" or "/": "-C", "/b" and "-v" vanish from the result, while "C", "/CB",
// "--C" and "-" are unknown. The first "--" is dropped and ends the long options, so a later
// "--flag" or "--" is unknown, but "/V" after it still counts as a switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTheCommandLine,
    testing::Values(
        ReadCase{"Nothing", {}, {}, {}}, ReadCase{"Flag", {"--flag"}, {{"--flag", ""}}, {}},
        ReadCase{"ValueNextOrAfterEquals",
                 {"--file", "a.so", "--file=b=c.so"},
                 {{"--file", "a.so"}, {"--file", "b=c.so"}},
                 {}},
        ReadCase{"ValueMissing", {"--file"}, {}, {}, {"option '--file' needs FILE"}},
        // An option is never taken for the value before it; after "=" anything is.
        ReadCase{"OptionIsNoValue",
                 {"--file", "--flag"},
                 {{"--flag", ""}},
                 {},
                 {"option '--file' needs FILE"}},
        ReadCase{"ValueLikeAnOptionAfterEquals", {"--file=--flag"}, {{"--file", "--flag"}}, {}},
        ReadCase{"FlagWithAValueIsNoFlag", {"--flag=1"}, {}, {"--flag=1"}},
        ReadCase{"BatchSwitchesAreKnown",
                 {"-C", "/b", "-v", "C", "/CB", "--C", "-"},
                 {},
                 {"C", "/CB", "--C", "-"}},
        ReadCase{"UnknownLongOption", {"--bogus", "--flag"}, {{"--flag", ""}}, {"--bogus"}},
        ReadCase{"NoOptionsAfterDoubleDash", {"--", "--flag", "/V", "--"}, {}, {"--flag", "--"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HasAndTheLastValue) {
    const CommandLine line = ReadCommandLine({"--file", "a", "--flag", "--file", "b"}, kOptions);
    EXPECT_TRUE(line.Has("--flag"));
    EXPECT_FALSE(ReadCommandLine({}, kOptions).Has("--flag"));
    // When an option is repeated, Value returns the last one given.
    EXPECT_EQ(line.Value("--file"), "b");
    // An option given without a value yields an empty string and an absent one yields nullopt, so
    // the two can be told apart.
    EXPECT_EQ(line.Value("--flag"), "");
    EXPECT_EQ(ReadCommandLine({"--flag"}, kOptions).Value("--file"), std::nullopt);
}

// An argument and the form it must take inside the warning.
struct ShownCase {
    const char* name;
    std::string argument;
    std::string shown;
    friend void PrintTo(const ShownCase& test, std::ostream* out) { *out << test.name; }
};

class UnknownArgumentWarning : public testing::TestWithParam<ShownCase> {};

// One line each; what a terminal cannot show as it is goes escaped.
TEST_P(UnknownArgumentWarning, ShowsTheArgumentOnOneLine) {
    // The warning goes to a stream passed in, so its text can be compared to the last character,
    // line end included.
    std::ostringstream err;
    WarnUnknownArguments({GetParam().argument}, err);
    EXPECT_EQ(err.str(), "ostrel: ignoring unknown argument '" + GetParam().shown + "'\n");
}

// Valid UTF-8 passes unchanged. In a sequence that is not valid, each byte becomes "\x" and two
// upper-case hex digits, and so do control characters such as tab, newline and 0x7F. The newline
// case matters most for the one-line rule: printed raw, it would break the warning in two. In
// "InvalidByte" the literal is split because a hex escape in C++ takes in every hex digit that
// follows, and "b" is one.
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

// A stream whose every write fails, like a full device.
class FullDevice : public std::streambuf {
  protected:
    // The stream has no buffer, so every character arrives here; returning eof makes the ostream
    // above it enter its error state.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(InformationOptions, AFailedWriteIsAnError) {
    for (const char* option : {"--help", "--version"}) {
        FullDevice device;
        std::ostream out(&device);
        std::ostringstream err;
        // The result is used as an exit code: 1 when the text could not be written, although the
        // option itself was valid.
        EXPECT_EQ(RunInformationOptions(ReadCommandLine({option}), out, err), 1) << option;
        EXPECT_TRUE(err.str().starts_with("ostrel: cannot write to standard output")) << err.str();
    }
}

// The order on the command line decides: "--version" stands before "--help", so the version is
// printed. "-B" is a known batch switch and causes no warning.
TEST(InformationOptions, TheFirstGivenRunsAfterTheWarnings) {
    std::ostringstream out, err;
    EXPECT_EQ(
        RunInformationOptions(ReadCommandLine({"-B", "--what", "--version", "--help"}), out, err),
        0);
    EXPECT_TRUE(out.str().starts_with("Ostrel ")) << out.str();
    // Compared before the next call, which adds a second warning to the same stream.
    EXPECT_EQ(err.str(), "ostrel: ignoring unknown argument '--what'\n");
    // Without an information option the result is nullopt and not 0, so a caller can tell "nothing
    // to do" from "done".
    EXPECT_EQ(RunInformationOptions(ReadCommandLine({"-B", "--what"}), out, err), std::nullopt);
}

TEST(InformationOptions, HelpListsEveryLongOptionApartFromItsHelp) {
    std::ostringstream out, err;
    ASSERT_EQ(RunInformationOptions(ReadCommandLine({"--help"}), out, err), 0);
    for (const LongOption& option : LongOptions()) {
        // The line break and the indent in front tie the match to the start of an entry, so a
        // mention inside another option's help does not count.
        std::string name = "\n  " + std::string(option.name);
        if (!option.value.empty()) name += " " + std::string(option.value);
        const size_t at = out.str().find(name);
        // Stops the test here, since npos would make the position computed next meaningless.
        ASSERT_NE(at, std::string::npos) << option.name;
        // Its help follows on a line of its own or after two blanks at least.
        const std::string after = out.str().substr(at + name.size(), 2);
        EXPECT_TRUE(after[0] == '\n' || after == "  ") << out.str();
    }
}

using Texts = std::vector<std::string>;

// The program's own table: every --candidates value, in order, and nothing unknown.
TEST(CandidatesOption, EveryValueInOrderAndTheBatchSwitchesStay) {
    const CommandLine line = ReadCommandLine(
        {"/C", "--candidates", "a.so,b.so", "-V", "--candidates=c.so", "--", "--candidates", "d.so"});
    // A comma list is kept as one value; splitting it is not the reader's job.
    EXPECT_EQ(line.Values("--candidates"), (Texts{"a.so,b.so", "c.so"}));
    // After "--" the option's name and what looks like its value are two separate unknown
    // arguments. "/C" and "-V" are in neither list.
    EXPECT_EQ(line.unknown, (Texts{"--candidates", "d.so"}));
    EXPECT_TRUE(line.problems.empty());
}

TEST(CandidatesOption, NeedsItsValue) {
    const CommandLine line = ReadCommandLine({"--candidates"});
    // The message takes the text after "needs" from the option's entry in the table.
    EXPECT_EQ(line.problems, (Texts{"option '--candidates' needs FILE.so[,FILE.so...]"}));
}

}  // namespace
}  // namespace ostrel

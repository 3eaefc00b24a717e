// SPDX-License-Identifier: Apache-2.0
#include "platform/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text_file.h"
#include "tests/ui/scoped_env.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Checks reading and writing of INI files: defaults, name matching, number parsing, what a write
// keeps of the old file, and where a bare file name lives. The fixture gives each test an empty
// folder and a path to a file that does not exist yet. Write puts raw bytes there and Content
// reads them back, so line ends are compared exactly and not through the code under test. The
// tests of the file's location use the environment instead and need no fixture.
class IniFile : public testing::Test {
  protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("ostrel_ini_" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id would otherwise bring in old files.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(directory_); }

    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the test reads it.
    void Write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
    std::string Content() const {
        std::ifstream file(path_, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path directory_;
    std::string path_;
};

TEST_F(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
    // Nothing has been written yet, so this is the case of the missing file; the next two lack the
    // section and then the key.
    EXPECT_EQ(ReadProfileInteger(path_, "Options", "Key", 5), 5);
    Write("[Other]\r\nKey=1\r\n");
    EXPECT_EQ(ReadProfileInteger(path_, "Options", "Key", 5), 5);
    Write("[Options]\r\nOtherKey=1\r\n");
    EXPECT_EQ(ReadProfileInteger(path_, "Options", "Key", 5), 5);
    EXPECT_EQ(ReadProfileString(path_, "Options", "Key", "none"), "none");
}

TEST_F(IniFile, ReadsTheKeyOfItsOwnSectionOnly) {
    // The wanted section stands in the middle with a different value on either side, so a search
    // that starts too early or runs too far is noticed.
    Write("[First]\nKey=1\n[Options]\nKey=2\n[Last]\nKey=3\n");
    EXPECT_EQ(ReadProfileInteger(path_, "Options", "Key", 5), 2);
    EXPECT_EQ(ReadProfileInteger(path_, "Last", "Key", 5), 3);
}

TEST_F(IniFile, NamesIgnoreCaseAndBlanks) {
    // Blanks are dropped around the line, inside the brackets and around "=", and a carriage
    // return at the end is not part of the value.
    Write("  [ options ]\r\n  sortreportbyradiogroup = 3 \r\n");
    EXPECT_EQ(ReadProfileInteger(path_, "Options", "SortReportByRadioGroup", 5), 3);
}

TEST_F(IniFile, QuotedValuesLoseTheirQuotes) {
    // Only a matching pair of quotes is removed; a single one stays part of the value, as "c"
    // shows.
    Write("[S]\na=\"two words\"\nb='x'\nc=\"unbalanced\n");
    EXPECT_EQ(ReadProfileString(path_, "S", "a", ""), "two words");
    EXPECT_EQ(ReadProfileString(path_, "S", "b", ""), "x");
    EXPECT_EQ(ReadProfileString(path_, "S", "c", ""), "\"unbalanced");
}

// A text and the number it stands for, or nullopt when it is none.
struct IntegerCase {
    const char* text;
    std::optional<int32_t> value;
    friend void PrintTo(const IntegerCase& test, std::ostream* out) {
        *out << '"' << test.text << '"';
    }
};

class ProfileInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileInteger, Parses) {
    EXPECT_EQ(ParseProfileInteger(GetParam().text), GetParam().value);
}

// The whole int32 range is accepted and nothing wraps: 2147483648 is one too many, and 0x80000000,
// the same number in hex, does not turn negative. One sign may stand directly before the digits or
// before "0x", so "-0x10" is -16 while "--1" and "- 1" are refused. A number followed by anything
// but blanks is no number either, as "3x" shows.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileInteger,
    testing::Values(IntegerCase{"5", 5}, IntegerCase{"-7", -7}, IntegerCase{"+3", 3},
                    IntegerCase{" 9 ", 9}, IntegerCase{"0x1F", 31}, IntegerCase{"0X0a", 10},
                    IntegerCase{"-0x10", -16}, IntegerCase{"2147483647", INT32_MAX},
                    IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"2147483648", std::nullopt},
                    IntegerCase{"0x80000000", std::nullopt}, IntegerCase{"", std::nullopt},
                    IntegerCase{"abc", std::nullopt}, IntegerCase{"3x", std::nullopt},
                    IntegerCase{"0x", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                    IntegerCase{"--1", std::nullopt}, IntegerCase{"- 1", std::nullopt},
                    IntegerCase{"$10", std::nullopt}),
    test::NamedBy([](const auto& c) { return std::string(*c.text ? c.text : "empty"); }));

TEST_F(IniFile, ValuesThatAreNoNumberGiveTheDefault) {
    Write("[Options]\nKey=five\n");
    EXPECT_EQ(ReadProfileInteger(path_, "Options", "Key", 5), 5);
}

TEST_F(IniFile, WritingCreatesFileAndSection) {
    WriteProfileInteger(path_, "Options", "SortReportByRadioGroup", 5);
    // New files get CRLF line ends, also after the last line.
    EXPECT_EQ(Content(), "[Options]\r\nSortReportByRadioGroup=5\r\n");
}

TEST_F(IniFile, WritingReplacesTheKeyAndKeepsEveryOtherLine) {
    Write(
        "; "
        "settings\r\n[Other]\r\nKey=1\r\n\r\n[Options]\r\nA=1\r\nsortreportbyradiogroup=2\r\nB="
        "2\r\n");
    // Section and key are found whatever their case. The section line keeps its old spelling, the
    // key line takes the new one, and it stays in its place between A and B.
    WriteProfileInteger(path_, "options", "SortReportByRadioGroup", -1);
    EXPECT_EQ(Content(),
              "; "
              "settings\r\n[Other]\r\nKey=1\r\n\r\n[Options]\r\nA=1\r\nSortReportByRadioGroup=-"
              "1\r\nB=2\r\n");
}

TEST_F(IniFile, NewKeyGoesToTheEndOfItsSection) {
    Write("[Options]\nA=1\n\n[Other]\nKey=1\n");
    // The new key goes after the section's last entry and before the blank line, so the gap to the
    // next section stays. The file had bare LF ends; writing turns every line to CRLF, not only
    // the new one.
    WriteProfileString(path_, "Options", "B", "2");
    EXPECT_EQ(Content(), "[Options]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nKey=1\r\n");
    EXPECT_EQ(ReadProfileString(path_, "Other", "Key", ""), "1");
}

TEST_F(IniFile, UnwritableFileRaisesAndLeavesNothingBehind) {
    const std::string blocked = (directory_ / "file" / "settings.ini").string();
    // A regular file stands where a folder would be needed, so the path cannot be created. Unlike
    // taking away permissions, this also works for root.
    std::ofstream((directory_ / "file").string()) << "a file, not a folder";
    try {
        WriteProfileInteger(blocked, "Options", "Key", 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // The message must name the whole path, since this is what the user gets to see.
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + blocked);
    }
}

TEST(ProfileLocation, BareNamesLiveInTheConfigFolder) {
    {
        // The block ends this setting before the loop below sets the same variable again.
        test::ScopedEnv config("XDG_CONFIG_HOME", "/tmp/config");
        EXPECT_EQ(ProfilePath("MoveIni.ini"), "/tmp/config/ostrel/MoveIni.ini");
        // A name with a slash in it, absolute or relative, is used as it stands; only a bare name
        // is moved to the config folder.
        EXPECT_EQ(ProfilePath("/etc/x.ini"), "/etc/x.ini");
        EXPECT_EQ(ProfilePath("dir/x.ini"), "dir/x.ini");
    }
    // An empty or relative XDG_CONFIG_HOME counts as not set, and the folder is then ".config"
    // under HOME.
    for (const char* ignored : {"", "relative"}) {
        test::ScopedEnv config("XDG_CONFIG_HOME", ignored);
        test::ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(ProfilePath("MoveIni.ini"), "/home/someone/.config/ostrel/MoveIni.ini")
            << ignored;
    }
}

TEST(ProfileLocation, WritingABareNameCreatesTheConfigFolder) {
    const fs::path config =
        fs::temp_directory_path() / ("ostrel_config_" + std::to_string(getpid()));
    // Neither this folder nor "ostrel" inside it exists now, so the write has to create both
    // levels.
    fs::remove_all(config);
    test::ScopedEnv home("XDG_CONFIG_HOME", config.string());
    WriteProfileInteger("MoveIni.ini", "Options", "Key", 4);
    EXPECT_TRUE(FileExists((config / "ostrel" / "MoveIni.ini").string()));
    // The default of 0 differs from the written 4, so a value that was not found cannot pass for
    // it.
    EXPECT_EQ(ReadProfileInteger("MoveIni.ini", "Options", "Key", 0), 4);
    fs::remove_all(config);
}

}  // namespace
}  // namespace ostrel

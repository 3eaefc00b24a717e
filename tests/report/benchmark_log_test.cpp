// SPDX-License-Identifier: Apache-2.0
#include "report/benchmark_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/run_log.h"
#include "platform/locale_text.h"
#include "report/input_file.h"
#include "tests/report/log_files.h"

namespace ostrel {
namespace {

// Checks that benchmark logs are read back as they were written and that damaged ones are reported
// line by line. Logs come from two sources: the program's own writer, through WriteBenchAllLog or
// AppendLogBlock into a temporary folder, and hand-made text built from the header and report
// constants. Either way ReadBenchmarkLog gets the whole text and returns blocks, while problems go
// to the diagnostics. The last suites check how a processor class is taken from a file name and a
// clock from a CPU description.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The list starts with one empty field and each tab opens another, so empty fields are kept: "a",
// two tabs and "b" give three fields, and an empty line gives one.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

// The report lines as the reader should see them, from the page Bench All logged.
void ExpectResultsOfPage(const LogBlock& block, const std::vector<std::string>& page) {
    // Every page line must turn up either as a result or as a failure. A line lost by the reader
    // would otherwise shift the comparisons below.
    ASSERT_EQ(block.results.size() + block.failed.size(), page.size());
    size_t result = 0;
    for (const std::string& line : page) {
        const auto fields = Split(line);
        // Two fields are a name and its failure. These lines are in block.failed, so they must not
        // advance the index into the results.
        if (fields.size() == 2) continue;
        const LogReportLine& read = block.results.at(result++);
        EXPECT_EQ(read.name, fields[0]);
        // The digit is hexadecimal in the log and a number once read: "A" becomes 10.
        EXPECT_EQ(read.addressDigit, std::stoi(fields[1], nullptr, 16));
        // Fields 2 to 6 are the five weighted values and field 7 is their sum.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(read.weighted[i], std::stod(fields[2 + i])) << line;
        EXPECT_EQ(read.sum, std::stod(fields[7])) << line;
    }
}

TEST(BenchmarkLog, ReadsEveryBlockBenchAllWrites) {
    test::TempFolder folder;
    const std::string file = folder.File("Move_9.4.1_Benchmark_Blended_SSE2_AMD_F23_M1.txt");
    const auto page = test::WriteBenchAllLog(file, 2);
    ASSERT_EQ(page.size(), 38u);

    std::vector<Diagnostic> diagnostics;
    const BenchmarkLog log = ReadBenchmarkLog(file, FileText(file), diagnostics);
    // The streamed text is evaluated only when the check fails, which means there is a first
    // diagnostic. On an empty list front() would be undefined.
    EXPECT_TRUE(diagnostics.empty()) << DiagnosticText(diagnostics.front());
    EXPECT_EQ(log.processorClass, "Blended_SSE2");
    ASSERT_EQ(log.blocks.size(), 2u);

    const LogEnvironment environment = test::TestEnvironment();
    for (const LogBlock& block : log.blocks) {
        EXPECT_EQ(block.runKind, "benchmark");
        EXPECT_EQ(block.dateTime,
                  ShortDateText(test::FixedClock()) + " " + LongTimeText(test::FixedClock()));
        EXPECT_EQ(block.programFileName, environment.programFileName);
        EXPECT_EQ(block.programVersion, environment.programVersion);
        EXPECT_EQ(block.buildSettings, environment.buildSettings);
        EXPECT_EQ(block.osVersion, environment.osVersion);
        EXPECT_EQ(block.cpuDescription, environment.cpuDescription());
        EXPECT_EQ(block.cpuFeatures, environment.cpuFeatures);
        EXPECT_TRUE(block.complete);
        // The clock is cut out of the description just read back, so this also shows that the
        // description survived the log in a usable form.
        EXPECT_EQ(DescriptionClockMhz(block.cpuDescription), "2449.9");
    }
    // The first block holds the page of the first Bench All; the second the whole page.
    EXPECT_EQ(log.blocks[0].line, 1u);
    EXPECT_EQ(log.blocks[1].line, 2u + 19u + 1u + 1u);
    const auto firstPage = LoadLines(file);
    // The expected lines are taken from the file itself. Indexes count from 0, so 2 to 20 are the
    // 19 report lines behind the two headers.
    ExpectResultsOfPage(log.blocks[0], {firstPage.begin() + 2, firstPage.begin() + 21});
    ExpectResultsOfPage(log.blocks[1], page);
}

TEST(BenchmarkLog, ReadsFailedLinesAndValidationBlocks) {
    test::TempFolder folder;
    const std::string file = folder.File("Move_9.4.1_Benchmark_Yonah.txt");
    test::RecordingView view;
    // One line of each kind: a full result, a failure and a passed validation. The result's sum is
    // 100 + 200 + 300 + 400 + 50 = 1050. The checks below expect one result and one failure, so
    // the passed line must show up in neither list and cause no diagnostic.
    view.report = {"Move_KYR_SSE2_10\t4\t100\t200\t300\t400\t50\t1050", "Move_ZEP_Pas_38\tFailed",
                   "Move_RTL_IA32_1\tPassed"};
    std::vector<std::string> logLines;
    AppendLogBlock(file, "benchmark", test::TestEnvironment(), view, logLines, test::FixedClock);
    // The same view is logged again under another run kind, so the two blocks differ only in what
    // their header says.
    AppendLogBlock(file, "validation", test::TestEnvironment(), view, logLines, test::FixedClock);

    std::vector<Diagnostic> diagnostics;
    const BenchmarkLog log = ReadBenchmarkLog(file, FileText(file), diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(log.processorClass, "Yonah");
    ASSERT_EQ(log.blocks.size(), 2u);
    EXPECT_EQ(log.blocks[0].runKind, "benchmark");
    EXPECT_EQ(log.blocks[1].runKind, "validation");
    ASSERT_EQ(log.blocks[0].results.size(), 1u);
    EXPECT_EQ(log.blocks[0].results[0].sum, 1050);
    EXPECT_EQ(log.blocks[0].results[0].addressDigit, 4);
    EXPECT_EQ(log.blocks[0].failed, std::vector<std::string>{"Move_ZEP_Pas_38"});
}

// Names a library may give (printable ASCII, up to 63 characters) that read like a
// header: the program's own log holds them and reads back whole.
TEST(BenchmarkLog, NamesThatLookLikeHeadersStayReportLines) {
    const std::vector<std::string> names = {
        "[x] Running \"y", "[1/2/3 4:5:6] Running \"o\" benchmark version 1 with compiler set",
        "OS: \"x\". CPU :\"y / z\".", "[12/24/26 03:20:25] Running \"ostrel\" validation version 9",
        "Move_RTL_IA32_1"};
    test::TempFolder folder;
    const std::string file = folder.File("Move_9.4.1_Benchmark_Yonah.txt");
    test::RecordingView view;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_LE(names[i].size(), 63u);
        // The index serves as the address digit, which must be a single hexadecimal digit. With
        // five names it stays between 0 and 4.
        view.report.push_back(names[i] + "\t" + std::to_string(i) +
                              "\t100\t200\t300\t400\t50\t1050");
        view.report.push_back(names[i] + "\tFailed");
        view.report.push_back(names[i] + "\tPassed");
    }
    std::vector<std::string> logLines;
    // Two blocks are written because a name mistaken for a header could also split a block or hide
    // the start of the next one. Exactly two must come back.
    for (int block = 0; block < 2; ++block)
        AppendLogBlock(file, "benchmark", test::TestEnvironment(), view, logLines,
                       test::FixedClock);

    std::vector<Diagnostic> diagnostics;
    const BenchmarkLog log = ReadBenchmarkLog(file, FileText(file), diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << DiagnosticText(diagnostics.front());
    ASSERT_EQ(log.blocks.size(), 2u);
    for (const LogBlock& block : log.blocks) {
        ASSERT_EQ(block.results.size(), names.size());
        EXPECT_EQ(block.failed, names);
        for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(block.results[i].name, names[i]);
    }
}

// A hand-made log: one good block around the malformed part.
const std::string kHeader1 =
    "[12/24/2026 3:10:11 AM] Running \"ostrel\" benchmark version 9.4.1 with compiler settings: "
    "\"R- Q- O+\".";
// The second header gives the system, then the CPU description and its features, separated by a
// slash. The blank before the colon belongs to the format, as the log's own lines have it too.
const std::string kHeader2 =
    "OS: \"Debian GNU/Linux 12\". CPU :\"Intel Core (GenuineIntel, type 0, family 6, model F), "
    "2394.5 MHz / "
    "Intel MMX SSE SSE2\".";
// The values fit together, 1000 + 2000 + 3000 + 4000 + 500 = 10500, because the reader compares
// the sum with its parts. The tests know a good line by this sum.
const std::string kGood = "Move_RTL_IA32_1\t0\t1000\t2000\t3000\t4000\t500\t10500";

// One damaged log and what is left of it. The name labels the test, and the test body also
// compares it to pick the case that needs its text cut, so renaming that case means changing both
// places.
struct MalformedCase {
    std::string name;
    std::vector<std::string> lines;                        // joined with CR LF
    // The order counts, as diagnostics are compared one by one. A block that is not closed is
    // reported at its first line but only once the end of the file is reached, so a line number
    // can be lower than the one before it.
    std::vector<std::pair<size_t, std::string>> expected;  // line and part of the message
    size_t blocks;                                         // still read
    size_t results;                                        // good lines still read in all
};

// The last line gets a CR LF as well. A final empty string in a case therefore becomes the empty
// line that closes a block, and a case without it leaves the block open.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

class MalformedLog : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedLog, IsReportedWithItsLineAndSkipped) {
    const MalformedCase& c = GetParam();
    std::string text = Joined(c.lines);
    // Three bytes are the CR LF and the last digit. The sum 10500 turns into 1050, which no longer
    // matches its parts, and the block also lacks its closing empty line. Hence this case expects
    // two diagnostics.
    if (c.name == "CutInTheLastLine") text.resize(text.size() - 3);
    std::vector<Diagnostic> diagnostics;
    const BenchmarkLog log = ReadBenchmarkLog("x.txt", text, diagnostics);
    std::string all;
    for (const Diagnostic& d : diagnostics) all += DiagnosticText(d) + "\n";
    // The counts must agree before the loop uses one index for both lists. All messages are shown
    // on failure, since a surplus one is often the clue.
    ASSERT_EQ(diagnostics.size(), c.expected.size()) << all;
    for (size_t i = 0; i < diagnostics.size(); ++i) {
        EXPECT_EQ(diagnostics[i].file, "x.txt");
        EXPECT_EQ(diagnostics[i].line, c.expected[i].first) << all;
        EXPECT_NE(diagnostics[i].message.find(c.expected[i].second), std::string::npos) << all;
    }
    EXPECT_EQ(log.blocks.size(), c.blocks);
    size_t results = 0;
    for (const LogBlock& block : log.blocks) {
        results += block.results.size();
        // The damaged lines carry other sums, such as 15 or 150, so one that slipped through would
        // be noticed here and not only in the count.
        for (const LogReportLine& line : block.results) EXPECT_EQ(line.sum, 10500);
    }
    EXPECT_EQ(results, c.results);
}

// One byte over the limit, so the case tests the bound itself.
const std::string kLongLine(kMaxLineBytes + 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    EveryMalformation, MalformedLog,
    testing::Values(
        MalformedCase{"LineBeforeAnyBlock",
                      {"garbage", kHeader1, kHeader2, kGood, ""},
                      {{1, "outside any block"}},
                      1,
                      1},
        MalformedCase{"UnreadableFirstHeader",
                      {"[12/24/2026] Running \"ostrel\" benchmark with compiler settings", kGood,
                       "", kHeader1, kHeader2, kGood, ""},
                      {{1, "first header line"}},
                      1,
                      1},
        MalformedCase{"MissingSecondHeader",
                      {kHeader1, kGood, "", kHeader1, kHeader2, kGood, ""},
                      {{2, "second header line"}},
                      1,
                      1},
        MalformedCase{"SecondHeaderWithoutCpu",
                      {kHeader1, "OS: \"Debian\".", kGood, ""},
                      {{2, "second header line"}},
                      0,
                      0},
        MalformedCase{"HeaderAtTheEnd",
                      {kHeader1, kHeader2, kGood, "", kHeader1},
                      {{6, "second header line"}},
                      1,
                      1},
        MalformedCase{"TooFewFields",
                      {kHeader1, kHeader2, kGood, "Move_X\t1\t2\t3", ""},
                      {{4, "4 tab-separated"}},
                      1,
                      1},
        MalformedCase{"TooManyFields",
                      {kHeader1, kHeader2, kGood + "\t7", kGood, ""},
                      {{3, "9 tab-separated"}},
                      1,
                      1},
        MalformedCase{"TextTypedOnThePage",
                      {kHeader1, kHeader2, "a note", kGood, ""},
                      {{3, "1 tab-separated"}},
                      1,
                      1},
        MalformedCase{"AddressDigitNotHex",
                      {kHeader1, kHeader2, "Move_X\tG\t1\t2\t3\t4\t5\t15", kGood, ""},
                      {{3, "field 2"}},
                      1,
                      1},
        MalformedCase{"AddressDigitLowerCase",
                      {kHeader1, kHeader2, "Move_X\ta\t1\t2\t3\t4\t5\t15", kGood, ""},
                      {{3, "field 2"}},
                      1,
                      1},
        MalformedCase{"LettersInAValue",
                      {kHeader1, kHeader2, "Move_X\t0\t1\t2x\t3\t4\t5\t15", kGood, ""},
                      {{3, "field 4"}},
                      1,
                      1},
        MalformedCase{"NegativeValue",
                      {kHeader1, kHeader2, "Move_X\t0\t1\t2\t3\t4\t5\t-15", kGood, ""},
                      {{3, "field 8"}},
                      1,
                      1},
        MalformedCase{"EmptyValue",
                      {kHeader1, kHeader2, "Move_X\t0\t1\t\t3\t4\t5\t15", kGood, ""},
                      {{3, "field 4"}},
                      1,
                      1},
        MalformedCase{
            "HugeValue",
            {kHeader1, kHeader2, "Move_X\t0\t1\t2\t3\t4\t5\t" + std::string(21, '9'), kGood, ""},
            {{3, "field 8"}},
            1,
            1},
        MalformedCase{"SumNotOfItsParts",
                      {kHeader1, kHeader2, "Move_X\t0\t1\t2\t3\t4\t5\t150", kGood, ""},
                      {{3, "does not match"}},
                      1,
                      1},
        MalformedCase{"EmptyName",
                      {kHeader1, kHeader2, "\t0\t1\t2\t3\t4\t5\t15", kGood, ""},
                      {{3, "name"}},
                      1,
                      1},
        MalformedCase{"EmptyNameOfAFailure",
                      {kHeader1, kHeader2, "\tFailed", kGood, ""},
                      {{3, "name"}},
                      1,
                      1},
        MalformedCase{
            "OverlongLine", {kHeader1, kHeader2, kLongLine, kGood, ""}, {{3, "longer than"}}, 1, 1},
        MalformedCase{"CutAfterALine",
                      {kHeader1, kHeader2, kGood, "", kHeader1, kHeader2, kGood},
                      {{5, "does not end with an empty line"}},
                      2,
                      2},
        MalformedCase{"CutInTheLastLine",
                      {kHeader1, kHeader2, kGood, kGood},
                      {{4, "does not match"}, {1, "does not end with an empty line"}},
                      1,
                      1},
        MalformedCase{"EmptyFile", {}, {{0, "empty file"}}, 0, 0}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(BenchmarkLog, KeepsTheBytesOfNamesAndLinesEndedByLineFeedsAlone) {
    // The name mixes a UTF-8 letter, a single byte that is not valid UTF-8 and an escape sequence.
    // All must come back unchanged, so making names fit for display is not the reader's part.
    const std::string name = "Move_\xC3\xA9t\xE9\x1B[2J";
    // The lines end in LF without CR, and the second LF at the end is the empty line that closes
    // the block. The sum 15 is 1 + 2 + 3 + 4 + 5, as the reader requires.
    const std::string text =
        kHeader1 + "\n" + kHeader2 + "\n" + name + "\t0\t1\t2\t3\t4\t5\t15\n\n";
    std::vector<Diagnostic> diagnostics;
    const BenchmarkLog log = ReadBenchmarkLog("y.txt", text, diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    ASSERT_EQ(log.blocks.size(), 1u);
    ASSERT_EQ(log.blocks[0].results.size(), 1u);
    EXPECT_EQ(log.blocks[0].results[0].name, name);
}

TEST(BenchmarkLog, ListsTheFirstHundredProblemsAndCountsTheRest) {
    std::string text;
    // No block is open, so each of the 150 lines is a problem of its own.
    for (int i = 0; i < 150; ++i) text += "noise\r\n";
    std::vector<Diagnostic> diagnostics;
    ReadBenchmarkLog("z.txt", text, diagnostics);
    ASSERT_EQ(diagnostics.size(), FileDiagnostics::kListed + 1);
    EXPECT_EQ(diagnostics[99].line, 100u);
    EXPECT_EQ(DiagnosticText(diagnostics.back()), "z.txt: 50 further problems not listed");
}

// An input text and the text expected from it, shared by the two suites below. The name labels the
// test and must be unique within its suite.
struct NamedText {
    std::string name;
    std::string input;
    std::string expected;
};

class LogNameClass : public testing::TestWithParam<NamedText> {};

TEST_P(LogNameClass, IsTheLongestClassTheStemStartsWith) {
    EXPECT_EQ(ProcessorClassOfLogName(GetParam().input), GetParam().expected);
}

// Blended_SSE is also a prefix of Blended_SSE2, so taking the first match instead of the longest
// could give the wrong class. The folder in front of the name is ignored, and so is whatever
// follows the class. A validation log gives no class even though Yonah is a known one, and an
// unknown class or a renamed file gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Names, LogNameClass,
    testing::Values(NamedText{"Generic", "logs/Move_9.4.1_Benchmark_Blended_SSE2_Intel_F6_M15.txt",
                              "Blended_SSE2"},
                    NamedText{"GenericShorterClass",
                              "Move_9.4.1_Benchmark_Blended_SSE_Intel_F6_M8.txt", "Blended_SSE"},
                    NamedText{"Named", "Move_9.4.1_Benchmark_AMD_64X2.txt", "AMD_64X2"},
                    NamedText{"VendorWithBlanks",
                              "Move_9.4.1_Benchmark_Blended_MMX_Centaur (VIA)_F6_M7.txt",
                              "Blended_MMX"},
                    NamedText{"ValidationLog", "Move_9.4.1_Validation_Yonah.txt", ""},
                    NamedText{"UnknownClass", "Move_9.4.1_Benchmark_Pentium.txt", ""},
                    NamedText{"Renamed", "run1.txt", ""}),
    [](const testing::TestParamInfo<NamedText>& info) { return info.param.name; });

class DescriptionClock : public testing::TestWithParam<NamedText> {};

// The result is compared as text, not as a number, so "800.0" must keep its final zero.
TEST_P(DescriptionClock, IsTheNumberBeforeTheLastMhz) {
    EXPECT_EQ(DescriptionClockMhz(GetParam().input), GetParam().expected);
}

// A comma is accepted as decimal separator and kept as written, though commas also separate the
// parts of the description. Numbers after the clock, such as the core counts, must not be taken
// for it. Without a number before MHz, or with two separators as in 1.2.3, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, DescriptionClock,
    testing::Values(NamedText{"WithCounts",
                              "X (GenuineIntel, type 0), 2394.5 MHz, 4 CPU cores, 1 physical CPUs",
                              "2394.5"},
                    NamedText{"AtTheEnd", "X, 800.0 MHz", "800.0"},
                    NamedText{"CommaSeparator", "X, 2394,5 MHz", "2394,5"},
                    NamedText{"WithoutLeafOne", ", 3000.0 MHz", "3000.0"},
                    NamedText{"NoClock", "X (GenuineIntel)", ""},
                    NamedText{"NoNumber", "X, fast MHz", ""},
                    NamedText{"TwoSeparators", "X, 1.2.3 MHz", ""}),
    [](const testing::TestParamInfo<NamedText>& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel

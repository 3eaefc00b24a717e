// SPDX-License-Identifier: Apache-2.0
#include "cli/compare_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text_file.h"
#include "report/json_writer.h"
#include "tests/report/log_files.h"
#include "tests/report/results_json.h"

namespace ostrel {
namespace {

// Binary mode keeps the \r\n of the log texts as written on every platform. The stream is a
// temporary, closed at the end of the statement, so the file is complete when the next line reads
// it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Returns the bytes unchanged, for comparing a file before and after a run. A file that cannot be
// opened gives an empty string, not a failure.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Both inputs hold the same two candidates with figures that are easy to check. The log gives
// Move_KYR_SSE2_10 10500 and Move_RTL_IA32_1 5250, a ratio of 2.00; the JSON file gives 9000 and
// 6000, a ratio of 1.50. A swapped run or baseline therefore shows up in the numbers.
class CompareCommand : public testing::Test {
  protected:
    void SetUp() override {
        // The last column of a log row is the sum of the figures before it: 1000 + 2000 + 3000 +
        // 4000 + 500 = 10500.
        log = folder.File("Move_9.4.1_Benchmark_Blended_SSE2_AMD_F25_M1.txt");
        WriteText(log,
                  "[12/24/2026 3:10:11 AM] Running \"ostrel\" benchmark version 9.4.1 with "
                  "compiler settings: "
                  "\"R- Q- O+\".\r\n"
                  "OS: \"Debian\". CPU :\"AMD EPYC, 2449.9 MHz / AMD MMX SSE SSE2\".\r\n"
                  "Move_KYR_SSE2_10\t0\t1000\t2000\t3000\t4000\t500\t10500\r\n"
                  "Move_RTL_IA32_1\t0\t500\t1000\t1500\t2000\t250\t5250\r\n"
                  "\r\n");
        json = folder.File("b.json");
        WriteText(json, test::ResultsJson(
                            {{"Move_RTL_IA32_1", {6000}}, {"Move_KYR_SSE2_10", {9000}}}, false)
                            .dump());
    }

    // Both streams are emptied first, so a test may call this repeatedly and still check the
    // output of the last call alone. With the default empty plotter a "--plot" ends in "cannot
    // draw" and exit code 1, and no plotter for sizes is passed at all; the test of "--sizes" with
    // a plot calls RunCompareCommand itself.
    int Run(const std::vector<std::string>& arguments, const ComparisonPlotter& plot = {}) {
        out.str("");
        err.str("");
        return RunCompareCommand(arguments, out, err, plot);
    }

    test::TempFolder folder;
    // These are the paths of the two files, not their contents.
    std::string log, json;
    std::ostringstream out, err;
};

// Without "--baseline" the ratios are taken against Move_RTL_IA32_1, hence its 1.00 in both runs.
// The star marks the best candidate of a run, and the searched strings include the column padding,
// so a change of layout fails here too.
TEST_F(CompareCommand, PrintsTheTableOfAllFiles) {
    EXPECT_EQ(Run({log, json}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string table = out.str();
    EXPECT_NE(table.find("Move_KYR_SSE2_10  * 10500 #1 2.00         * 9000 #1 1.50"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("Move_RTL_IA32_1      5250 #2 1.00           6000 #2 1.00"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("Run 1: " + log + ", block at line 1"), std::string::npos);
    EXPECT_NE(table.find("Run 2: " + json), std::string::npos);
}

// Files and options may be mixed: the JSON file comes after all the options and is still run 2.
// With Move_KYR_SSE2_10 as the baseline the ratios turn round, 5250 / 10500 = 0.5 in run 1.
TEST_F(CompareCommand, WritesCsvJsonAndThePlotOfTheSameTable) {
    const std::string csv = folder.File("t.csv"), table = folder.File("t.json"),
                      png = folder.File("t.png"), html = folder.File("t.html");
    std::string plotted;
    // Stands in for the drawing and records what it was handed. The empty string it returns means
    // success; the command still exits with 0.
    const auto plot = [&](const Comparison& comparison, const std::string& path, const PlotSize&) {
        plotted = path + " " + std::to_string(comparison.candidates.size()) + "x" +
                  std::to_string(comparison.runs.size());
        return std::string();
    };
    ASSERT_EQ(Run({log, "--baseline", "Move_KYR_SSE2_10", "--csv", csv, "--json", table, "--plot",
                   png, "--html", html, json},
                  plot),
              0)
        << err.str();
    EXPECT_EQ(plotted, png + " 2x2");
    const auto rows = LoadLines(csv);
    // One heading line and one row for each of the 2 candidates in each of the 2 runs.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_NE(rows[1].find(",Move_RTL_IA32_1,measured,5250,1,2,0.5,false"), std::string::npos)
        << rows[1];
    std::ifstream jsonFile(table);
    const auto written = nlohmann::json::parse(jsonFile);
    EXPECT_EQ(written["baseline"], "Move_KYR_SSE2_10");
    // Exact equality is sound here: the expected value comes from the same division, and the
    // number survives being written and parsed. The candidate listed first is not the baseline.
    EXPECT_EQ(written["candidates"][0]["cells"][1]["ratio"], 6000.0 / 9000.0);
    std::ifstream page(html);
    const std::string text{std::istreambuf_iterator<char>(page), {}};
    EXPECT_NE(text.find("<h1>Ostrel comparison</h1>"), std::string::npos);
    EXPECT_NE(text.find("<td>Move_RTL_IA32_1</td><td class=\"n\">5250 #2 0.50</td>"), std::string::npos)
        << text;
}

// Workload scores are not comparable with sums, so they get tables of their own. The sums come
// from the JSON fixture and the scores from a second file; Move_RTL_IA32_1 is in both.
TEST_F(CompareCommand, WorkloadResultsGetATablePerLevelBesideTheSums) {
    report::RunData data;
    for (const auto& [candidate, rate] : {std::pair{"Move_RTL_IA32_1", 1.0}, {"Move_EX_AVX2_1", 1.5}}) {
        report::WorkloadRun run;
        run.candidate = candidate;
        // Scores are stored in bytes per second and printed in MB/s of 1024 * 1024 bytes: 1.5 *
        // 8000 gives the 12000 expected at L1, 1.5 * 1000 the 1500 at DRAM. The first letter of
        // the level is enough to tell the two apart.
        for (const char* level : {"L1", "DRAM"})
            run.scores.push_back({level, rate * 1024 * 1024 * (level[0] == 'L' ? 8000 : 1000), 5});
        data.workloads.push_back(run);
    }
    const std::string workloads = folder.File("w.json");
    report::WriteJson(data, workloads);
    std::vector<std::string> plotted;
    const auto plot = [&](const Comparison& comparison, const std::string& path, const PlotSize&) {
        plotted.push_back(path + " " + std::to_string(comparison.candidates.size()));
        return std::string();
    };
    ASSERT_EQ(Run({json, workloads, "--plot", folder.File("p.png")}, plot), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string table = out.str();
    const size_t l1 = table.find("Workload score at L1: MB/s, the geometric mean over the mixes\n");
    const size_t dram = table.find("Workload score at DRAM: ");
    // Both positions must be real before they serve as starting points for the searches below;
    // from npos every later search would fail with a misleading message.
    ASSERT_NE(l1, std::string::npos) << table;
    ASSERT_NE(dram, std::string::npos) << table;
    EXPECT_LT(table.find("* 9000 #1 1.50"), l1);  // the sums first
    // Searching from the heading of the level skips the table of sums, which names Move_RTL_IA32_1
    // as well.
    EXPECT_NE(table.find("Move_EX_AVX2_1   * 12000 #1 1.50", l1), std::string::npos) << table;
    EXPECT_NE(table.find("Move_RTL_IA32_1     8000 #2 1.00", l1), std::string::npos) << table;
    EXPECT_NE(table.find("Cells: the workload score in MB/s", l1), std::string::npos);
    EXPECT_NE(table.find("Move_EX_AVX2_1   * 1500 #1 1.50", dram), std::string::npos) << table;
    // The plot of the sums keeps the given name, and each level puts its own before the extension.
    // Every plot has 2 candidates: Move_EX_AVX2_1 has no sums and Move_KYR_SSE2_10 no scores, so
    // neither appears in the other's plot.
    EXPECT_EQ(plotted, (std::vector<std::string>{folder.File("p.png") + " 2",
                                                 folder.File("p-L1.png") + " 2",
                                                 folder.File("p-DRAM.png") + " 2"}));
    // A workload file alone is a readable run.
    EXPECT_EQ(Run({workloads}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

// The files derived per level are planned with the others: none may be an input or
// another output, and nothing is written when one is.
TEST_F(CompareCommand, AFileDerivedPerLevelIsCheckedBeforeAnyIsWritten) {
    report::RunData data;
    report::WorkloadRun run;
    run.candidate = "Move_RTL_IA32_1";
    for (const char* level : {"L1", "DRAM"}) run.scores.push_back({level, 1024 * 1024 * 8000.0, 5});
    data.workloads.push_back(run);
    // The input deliberately has the name that "--json out.json" derives for level L1, so the
    // clash exists just in the derived name.
    const std::string workloads = folder.File("out-L1.json");
    report::WriteJson(data, workloads);
    const std::string before = Read(workloads);
    struct Case {
        std::vector<std::string> outputs;
        std::string message;
    };
    // In the second case "--json o.json" derives o-DRAM.json, the very file "--csv" names. Neither
    // clash is visible in the arguments themselves.
    for (const Case& c : {Case{{"--json", folder.File("out.json")}, "is an input; it is not overwritten"},
                          Case{{"--json", folder.File("o.json"), "--csv", folder.File("o-DRAM.json")},
                               "'--csv' and '--json at DRAM' name the same file"}}) {
        std::vector<std::string> arguments = {json, workloads};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        EXPECT_EQ(Run(arguments), 2) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // A usage error has to leave the disk as it was: the input keeps its bytes, and even the
        // outputs that clash with nothing, such as o.json, are not created.
        EXPECT_EQ(Read(workloads), before);
        EXPECT_FALSE(std::filesystem::exists(folder.File("out.json")));
        EXPECT_FALSE(std::filesystem::exists(folder.File("o.json")));
        EXPECT_FALSE(std::filesystem::exists(folder.File("o-DRAM.json")));
    }
}

// With "--sizes" the table, the CSV file and the plot show figures per size instead of sums. The
// log holds none, yet it may stand beside the JSON file without causing an error.
TEST_F(CompareCommand, SizesReplaceTheSumsInEveryOutput) {
    const std::string csv = folder.File("s.csv"), png = folder.File("s.png");
    std::string plotted;
    const auto plotSizes = [&](const SizeComparison& sizes, const std::string& path,
                               const PlotSize& size) {
        plotted = path + " " + std::to_string(sizes.panels.size()) + " " +
                  std::to_string(size.width) + "x" + std::to_string(size.height);
        return std::string();
    };
    // The plotter for sums is left empty on purpose: "--sizes" must use the other one, or the
    // command would report that it cannot draw.
    ASSERT_EQ(RunCompareCommand({log, json, "--sizes", "--csv", csv, "--plot", png, "--plot-size",
                                 "800x600"},
                                out, err, {}, plotSizes),
              0)
        << err.str();
    // One panel, for the single sub-benchmark, in the size asked for by "--plot-size".
    EXPECT_EQ(plotted, png + " 1 800x600");
    EXPECT_TRUE(out.str().starts_with("Sub-benchmark 1: MB/s at each size in bytes\n"))
        << out.str();
    EXPECT_NE(out.str().find("1024 "), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Against run"), std::string::npos);
    const auto rows = LoadLines(csv);
    ASSERT_EQ(rows.size(), 3u);  // the log has no sizes; the JSON one per candidate
    EXPECT_NE(rows[1].find(",Move_RTL_IA32_1,1,1024,"), std::string::npos) << rows[1];
}

// The byte order mark puts three bytes before the opening brace, so neither recognizing nor
// parsing the file may depend on its first character. As the sole run it has Move_RTL_IA32_1 as
// its own baseline, ranked first with 1.00.
TEST_F(CompareCommand, ReadsAJsonFileByItsNameEvenBehindAByteOrderMark) {
    const std::string marked = folder.File("marked.json");
    WriteText(marked,
              "\xEF\xBB\xBF" + test::ResultsJson({{"Move_RTL_IA32_1", {6000}}}, false).dump());
    EXPECT_EQ(Run({marked}), 0) << err.str();
    EXPECT_NE(out.str().find("Move_RTL_IA32_1  * 6000 #1 1.00"), std::string::npos) << out.str();
}

// The file named does not exist, so exit code 0 and an empty error stream show that it was not
// opened.
TEST_F(CompareCommand, HelpPrintsTheUsageAndReadsNothing) {
    EXPECT_EQ(Run({"--help", "no_such_file.txt"}), 0);
    // rfind with position 0 can match at the start alone, which makes this a test of the prefix.
    EXPECT_EQ(out.str().rfind("Usage: ostrel --compare FILE...", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
}

struct ExitCase {
    std::string name;
    // "DIR" and "GARBAGE" are replaced as well, by the temporary folder and by a text file without
    // any benchmark block.
    std::vector<std::string> arguments;  // "LOG" and "JSON" stand for the fixture's files
    int exitCode;
    std::string message;  // part of what err says
};

// CompareCommand already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base and make it ambiguous.
class CompareExitCodes : public CompareCommand, public testing::WithParamInterface<ExitCase> {};

TEST_P(CompareExitCodes, SayWhatWentWrong) {
    std::vector<std::string> arguments;
    // The rows are built before any fixture exists, so they cannot know the paths in the temporary
    // folder. The words standing for them are replaced here, after SetUp.
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(argument == "LOG"    ? log
                            : argument == "JSON" ? json
                            : argument == "DIR"  ? folder.File("")
                                                 : argument);
    WriteText(folder.File("garbage.txt"), "nothing\r\nof use\r\n");
    for (std::string& argument : arguments)
        if (argument == "GARBAGE") argument = folder.File("garbage.txt");
    EXPECT_EQ(Run(arguments), GetParam().exitCode) << err.str();
    // An empty message is found in any text, so rows without one check the exit code alone.
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
}

// 2 stands for arguments that cannot be used, 1 for a request that fails on its files, figures or
// plotter, and 0 for a comparison that was made, even with something to report. One unreadable
// file beside a readable one is thus a message, but alone it is a failure. "--baseline-run 3" with
// two runs is a usage error although the number of runs is known only after reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareExitCodes,
    testing::Values(
        ExitCase{"NoFile", {}, 2, "needs at least one file"},
        ExitCase{"UnknownOption", {"LOG", "--sort"}, 2, "unrecognized option '--sort'"},
        ExitCase{"BaselineWithoutName", {"LOG", "--baseline"}, 2, "option '--baseline' needs NAME"},
        ExitCase{"CsvTwice", {"LOG", "--csv", "a.csv", "--csv", "b.csv"}, 2, "given twice"},
        ExitCase{"PlotNotPng", {"LOG", "--plot", "chart.jpg"}, 2, ".png"},
        ExitCase{"OutputIsAnInput", {"LOG", "JSON", "--json", "JSON"}, 2, "is an input"},
        ExitCase{"MissingFile", {"no_such_file.txt"}, 1, "no_such_file.txt: cannot open"},
        ExitCase{"Directory", {"DIR"}, 1, "is a directory"},
        ExitCase{"NothingReadable", {"GARBAGE"}, 1, "no benchmark run could be read"},
        ExitCase{
            "SomeFilesReadable", {"GARBAGE", "LOG"}, 0, "garbage.txt:1: line outside any block"},
        ExitCase{"BaselineInNoRun", {"LOG", "--baseline", "Move_None"}, 0, "in none of the runs"},
        ExitCase{"CsvNotWritable", {"LOG", "--csv", "/nonexistent/dir/t.csv"}, 1, "Cannot create"},
        ExitCase{"NoPlotter", {"LOG", "--plot", "t.png"}, 1, "cannot draw"},
        ExitCase{"FilesAfterDoubleDash", {"--", "LOG"}, 0, ""},
        ExitCase{"UsageErrorPointsToHelp", {"--csv"}, 2, "ostrel --compare --help"},
        ExitCase{"BaselineRunNotANumber", {"LOG", "--baseline-run", "x"}, 2,
                 "'--baseline-run' wants a whole number from 1 to 1000, not 'x'"},
        ExitCase{"BaselineRunZero", {"LOG", "--baseline-run", "0"}, 2,
                 "'--baseline-run' wants a whole number from 1 to 1000, not '0'"},
        ExitCase{"BaselineRunBeyondTheRuns", {"LOG", "JSON", "--baseline-run", "3"}, 2,
                 "--baseline-run 3: the files hold 2 runs"},
        ExitCase{"BaselineRunOfTheRuns", {"LOG", "JSON", "--baseline-run", "2"}, 0, ""},
        ExitCase{"SizesOfALogOnly", {"LOG", "--sizes"}, 1, "no run holds figures per size"},
        ExitCase{"PlotSizeWithoutCross", {"LOG", "--plot-size", "1600"}, 2, "WIDTHxHEIGHT"},
        ExitCase{"PlotSizeTooSmall", {"LOG", "--plot-size", "100x100"}, 2, "from 300 to 8000"},
        ExitCase{"SizesWithoutPlotter", {"JSON", "--sizes", "--plot", "t.png"}, 1, "cannot draw"}),
    [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });


// --fail-if-slower over two runs of JSON results with repetitions: no timing, the
// repetitions' sums are given.
struct GateCase {
    std::string name;
    // One element per repetition, so the length of the vector is also the number of repetitions.
    std::vector<double> baseSums, newSums;  // Move_KYR_SSE2_10's; Move_RTL_IA32_1 stays put
    // Kept as text so that rows can pass what is not a valid percentage, such as "5%".
    std::string percent;
    // Turns the sums of Move_KYR_SSE2_10 in the new run into failed entries; newSums is still
    // needed to create them.
    bool newFailed;
    int exitCode;
    std::string output;  // part of what out (or, with exit code 2, err) says
};

class CompareGate : public CompareCommand, public testing::WithParamInterface<GateCase> {};

// Multiplying every repetition shifts the ratio by the factor and leaves the relative spread as it
// was, so the runs stay equally quiet.
std::vector<double> Scaled(const std::vector<double>& sums, double factor) {
    std::vector<double> scaled;
    for (const double sum : sums) scaled.push_back(sum * factor);
    return scaled;
}

// Two sets of nine repetitions within 1 % of 10000, with medians of 10000 and 10010. They differ
// as two runs of the same code would, and the gate must not take that for a slowdown.
const std::vector<double> kQuiet{10000, 10100, 9950, 10050, 9900, 10020, 9980, 10070, 9930};
const std::vector<double> kQuietAgain{10030, 9960, 10080, 9920, 10010, 9990, 10060, 9940, 10040};

TEST_P(CompareGate, ExitsOneOnlyForAClearSlowdownBeyondThePercentage) {
    const GateCase& gate = GetParam();
    const std::string base = folder.File("base.json"), fresh = folder.File("new.json");
    // Move_RTL_IA32_1 is quiet in both files, so whatever the gate reports is due to
    // Move_KYR_SSE2_10.
    WriteText(base, test::ResultsJson({{"Move_RTL_IA32_1", kQuiet}, {"Move_KYR_SSE2_10", gate.baseSums}},
                                      true)
                        .dump());
    nlohmann::json results = test::ResultsJson(
        {{"Move_RTL_IA32_1", kQuietAgain}, {"Move_KYR_SSE2_10", gate.newSums}}, true);
    // The failure is written into the finished JSON, as an error entry of the benchmark. A
    // candidate that fails in the new run has no ratio, but must trip the gate all the same.
    if (gate.newFailed)
        for (nlohmann::json& entry : results["benchmarks"])
            if (entry["name"] == "Move_KYR_SSE2_10/Sum") {
                entry["error_occurred"] = true;
                entry["error_message"] = "Access violation at address 0000000000000000";
            }
    WriteText(fresh, results.dump());
    EXPECT_EQ(Run({base, fresh, "--fail-if-slower", gate.percent}), gate.exitCode) << err.str();
    // The verdict of the gate is part of the normal output; just a usage error is explained on the
    // error stream.
    const std::string said = gate.exitCode == 2 ? err.str() : out.str();
    EXPECT_NE(said.find(gate.output), std::string::npos) << said;
    if (gate.exitCode == 0) EXPECT_EQ(out.str().find("Failed\n"), std::string::npos);
    // The heading of the list of slowdowns may appear in no run that passes or is refused.
    if (gate.exitCode != 1) EXPECT_EQ(out.str().find("Slower than"), std::string::npos) << out.str();
}

// A figure fails when its whole interval lies below the limit. Scaling by 0.8 gives medians of
// 8008 and 10000, a ratio of 0.801, and the upper end 0.806 is still under the 0.95 that 5 %
// allows. Scaling by 0.9 passes at 15 %, where the limit is 0.85. At 9.5 % the ratio of about
// 0.901 is under 0.905, but the interval reaches above it, so that passes too. Five repetitions
// are accepted and four refused, as are a percentage with its sign and one of 100, while 0 is
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareGate,
    testing::Values(
        GateCase{"TwoQuietRuns", kQuiet, kQuietAgain, "5", false, 0,
                 "No figure is slower than in run 1 by more than 5 %."},
        GateCase{"QuietRunsAtZeroPercent", kQuiet, kQuietAgain, "0", false, 0, "No figure"},
        GateCase{"SlowedCandidate", kQuiet, Scaled(kQuietAgain, 0.8), "5", false, 1,
                 "Move_KYR_SSE2_10                       Sum      2     0.801 [0.795, 0.806] p<0.001"},
        GateCase{"SlowedLessThanThePercentage", kQuiet, Scaled(kQuietAgain, 0.9), "15", false, 0,
                 "No figure"},
        GateCase{"IntervalReachingIntoThePercentage", kQuiet, Scaled(kQuietAgain, 0.9), "9.5",
                 false, 0, "No figure"},
        GateCase{"FasterCandidate", kQuiet, Scaled(kQuietAgain, 1.3), "5", false, 0, "No figure"},
        GateCase{"FailedInTheNewRun", kQuiet, kQuietAgain, "5", true, 1,
                 "Move_KYR_SSE2_10                       Sum      2     Failed"},
        GateCase{"FiveRepetitionsSuffice", {10000, 10100, 9950, 10050, 9900},
                 {8000, 8080, 7960, 8040, 7920}, "5", false, 1, "Move_KYR_SSE2_10"},
        GateCase{"FourRepetitionsAreAUsageError", {10000, 10100, 9950, 10050},
                 {8000, 8080, 7960, 8040}, "5", false, 2,
                 "needs at least 5 repetitions of each candidate in both runs (with fewer, the 95 % "
                 "interval of a ratio is too wide to tell a slow-down from noise; ostrel --bench "
                 "--repetitions 9); Move_KYR_SSE2_10's Sum has 4 in run 1"},
        GateCase{"PercentageNotANumber", kQuiet, kQuiet, "5%", false, 2, "wants a percentage"},
        GateCase{"PercentageOfAHundred", kQuiet, kQuiet, "100", false, 2, "wants a percentage"}),
    [](const testing::TestParamInfo<GateCase>& info) { return info.param.name; });

// Three requests the gate has to refuse with exit code 2, since passing them would look like a
// clean result with nothing compared: one run alone, two runs without a common candidate, and
// figures per size. The last also has a single run, but the message is about "--sizes".
TEST_F(CompareCommand, TheGateNeedsTwoRunsWithACandidateInBoth) {
    const std::string base = folder.File("base.json"), other = folder.File("other.json");
    WriteText(base, test::ResultsJson({{"Move_RTL_IA32_1", kQuiet}}, true).dump());
    WriteText(other, test::ResultsJson({{"Move_KYR_SSE2_10", kQuiet}}, true).dump());
    EXPECT_EQ(Run({base, "--fail-if-slower", "5"}), 2);
    EXPECT_NE(err.str().find("needs two runs, the baseline and the new one; the files hold 1"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(Run({base, other, "--fail-if-slower", "5"}), 2);
    EXPECT_NE(err.str().find("no candidate is in the baseline run and another"), std::string::npos)
        << err.str();
    EXPECT_EQ(Run({json, "--sizes", "--fail-if-slower", "5"}), 2);
    EXPECT_NE(err.str().find("not --sizes"), std::string::npos) << err.str();
}

TEST_F(CompareCommand, TheGateWatchesEveryWorkloadLevel) {
    const auto write = [&](const std::string& path, double dramFactor) {
        report::RunData data;
        // Six repetitions, above the five the gate demands. The noise rises from 1 to 1.015 and is
        // the same in both files, so the factor alone separates them.
        for (int repetition = 0; repetition < 6; ++repetition) {
            report::WorkloadRun run;
            run.candidate = "Move_EX_AVX2_1";
            run.repetition = repetition;
            const double noise = 1 + 0.003 * repetition;
            run.scores.push_back({"L1", 8000 * noise * 1024 * 1024, 5});
            // The factor touches DRAM and leaves L1 alone, so a gate that looked at the first
            // level only would let the new run pass.
            run.scores.push_back({"DRAM", 1000 * noise * dramFactor * 1024 * 1024, 5});
            data.workloads.push_back(run);
        }
        report::WriteJson(data, path);
    };
    const std::string base = folder.File("w1.json"), fresh = folder.File("w2.json");
    write(base, 1);
    write(fresh, 0.7);
    // A DRAM score of 0.7 is well below the 0.9 that 10 % allows.
    EXPECT_EQ(Run({base, fresh, "--fail-if-slower", "10"}), 1) << err.str();
    EXPECT_NE(out.str().find("Move_EX_AVX2_1                          Workload score at DRAM   2     "
                             "0.700 [0.694, 0.706] p=0.002\n"),
              std::string::npos)
        << out.str();
    // The two spaces after L1 match a padded row in the list of slowdowns. The heading of the L1
    // table has a colon there, so it does not count as a match.
    EXPECT_EQ(out.str().find("Workload score at L1  "), std::string::npos) << out.str();
}

}  // namespace
}  // namespace ostrel

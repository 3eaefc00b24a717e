// SPDX-License-Identifier: Apache-2.0
#include "cli/rank_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/text_file.h"
#include "report/json_writer.h"
#include "tests/report/log_files.h"
#include "tests/report/results_json.h"

namespace ostrel {
namespace {

// Runs the ranking command in-process and checks its text, CSV and JSON output, its exit codes and
// its messages. The fixture writes two inputs before each test, a JSON file of workload runs and a
// benchmark log. Run hands the arguments to RunRankCommand with two string streams, whose text the
// tests then search. The parameterized cases at the end use the same fixture and inputs for the
// ways a call can be refused or fail.
constexpr double kMiB = 1024 * 1024;

class RankCommand : public testing::Test {
  protected:
    void SetUp() override {
        // Three runs of three candidates over three mixes at two levels, in MB/s: at L1
        // the AVX2 move is far ahead in one mix, which lifts its geometric mean above
        // glibc's, but behind it in the two others.
        report::RunData data;
        // The rates stand in the order of the loops below: three mixes at L1, then the same three
        // at DRAM. The L1 geometric mean of the AVX2 move is the cube root of 20000 * 400 * 20,
        // about 543, against 500 for Move_RTL_IA32_1. A changed rate shifts grades, means and
        // ranks in the expected texts.
        const std::vector<std::pair<std::string, std::vector<double>>> candidates{
            {"Move_EX_AVX2_1", {20000, 400, 20, 300, 300, 300}},
            {"Move_RTL_IA32_1", {500, 500, 500, 200, 200, 200}},
            {"Move_KYR_SSE2_10", {10, 10, 10, 100, 100, 100}}};
        // One factor per repetition gives each mean a known spread: 500 becomes 500, 505 and 495,
        // which is the interval [495, 505] the text test expects.
        const double runFactors[] = {1, 1.01, 0.99};
        for (int repetition = 0; repetition < 3; ++repetition)
            for (const auto& [name, rates] : candidates) {
                report::WorkloadRun run;
                run.candidate = name;
                run.repetition = repetition;
                // Runs on through both loops without a reset, so level must stay the outer loop
                // and mix the inner one.
                size_t i = 0;
                for (const char* level : {"L1", "DRAM"})
                    for (const char* mix : {"MemmoveGoogleA", "MemmoveGoogleB", "Memmove_Fleet"}) {
                        report::WorkloadResult result;
                        result.mix = mix;
                        result.level = level;
                        result.bytesPerSecond = rates[i++] * kMiB * runFactors[repetition];
                        run.results.push_back(result);
                    }
                // Every candidate gets the same figures here, so the scores set none apart; the
                // rankings expected below follow from the results.
                for (const char* level : {"L1", "DRAM"}) run.scores.push_back({level, 1, 1});
                data.workloads.push_back(run);
            }
        workloads = folder.File("w.json");
        report::WriteJson(data, workloads);
        log = folder.File("Move_9.4.1_Benchmark_Blended_SSE2_AMD_F25_M1.txt");
        // Each row's five middle figures add up to its last one: 1000 + 2000 + 3000 + 4000 + 500 =
        // 10500. Move_KYR_SSE2_10 has twice the figure of Move_RTL_IA32_1 in each of them, so it
        // wins all five. The temporary stream closes at the end of the statement, so the file is
        // complete before a test reads it.
        std::ofstream(log, std::ios::binary)
            << "[12/24/2026 3:10:11 AM] Running \"ostrel\" benchmark version 9.4.1 with "
               "compiler settings: \"R- Q- O+\".\r\n"
               "OS: \"Debian\". CPU :\"AMD EPYC, 2449.9 MHz / AMD MMX SSE SSE2\".\r\n"
               "Move_KYR_SSE2_10\t0\t1000\t2000\t3000\t4000\t500\t10500\r\n"
               "Move_RTL_IA32_1\t0\t500\t1000\t1500\t2000\t250\t5250\r\n"
               "Move_ZEP_SSE_1\tFailed\r\n"
               "\r\n";
    }

    // Returns the command's exit code. Both streams drop the text of an earlier call first, so a
    // test that runs the command twice searches only the latest output.
    int Run(const std::vector<std::string>& arguments) {
        out.str("");
        err.str("");
        return RunRankCommand(arguments, out, err);
    }

    test::TempFolder folder;
    // Paths of the two inputs, set in SetUp and therefore not known when the parameters of
    // RankExitCodes are built.
    std::string workloads, log;
    std::ostringstream out, err;
};

TEST_F(RankCommand, RanksEveryLevelAndAllTogetherInTextCsvAndJson) {
    const std::string csv = folder.File("r.csv"), json = folder.File("r.json");
    ASSERT_EQ(Run({workloads, "--csv", csv, "--json", json}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    // At L1 Move_RTL_IA32_1 leads two mixes and has 500 of 20000 in the other, so its grades are
    // Excellent, Excellent, Reject and the median is Excellent. The AVX2 move has Excellent, Very
    // good (400 of 500) and Reject (20 of 500), median Very good, though its mean is higher. Over
    // both levels its mean is the root of 543 * 300, about 404.
    for (const std::string& expected : {
             std::string("Ranking at L1 by majority judgment over 3 mixes\n"
                         "Rank  Candidate         Median grade  Grades E/V/G/A/P/R  Geometric mean  "
                         "Interval    Rank\n"
                         "1     Move_RTL_IA32_1   Excellent     2/0/0/0/0/1         500             "
                         "[495, 505]  2\n"
                         "2     Move_EX_AVX2_1    Very good     1/1/0/0/0/1         543             "
                         "[537, 548]  1\n"
                         "3     Move_KYR_SSE2_10  Reject        0/0/0/0/0/3         10              "
                         "[10, 10]    3\n"
                         "The orders differ:\n"
                         "  Move_RTL_IA32_1: 1st by majority judgment, 2nd by the geometric mean\n"
                         "  Move_EX_AVX2_1: 2nd by majority judgment, 1st by the geometric mean\n\n"),
             std::string("Ranking at DRAM by majority judgment over 3 mixes\n"),
             std::string("Ranking over all levels by majority judgment over 6 mixes and levels\n"
                         "Rank  Candidate         Median grade  Grades E/V/G/A/P/R  Geometric mean  "
                         "Interval    Rank\n"
                         "1     Move_EX_AVX2_1    Excellent     4/1/0/0/0/1         404"),
         })
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    const auto rows = LoadLines(csv);
    ASSERT_EQ(rows.size(), 10u);  // the header, three candidates at each of three rankings
    EXPECT_EQ(rows[0],
              "level,rank,tied_with_next,candidate,median_grade,excellent,very_good,good,"
              "acceptable,poor,reject,geometric_mean,interval_low,interval_high,runs,"
              "geometric_rank,geometric_tied_with_next,judges");
    // rfind with position 0 can match only at the start, so this tests the row's beginning. It
    // stops after 500 and leaves the mean's further digits open.
    EXPECT_EQ(rows[1].rfind("L1,1,false,Move_RTL_IA32_1,Excellent,2,0,0,0,0,1,500",
                            0),
              0u)
        << rows[1];
    std::ifstream file(json);
    const auto written = nlohmann::json::parse(file);
    // The rankings come in the order L1, DRAM, Overall, so index 0 below is L1 and index 2 the
    // ranking over both levels.
    ASSERT_EQ(written["rankings"].size(), 3u);
    EXPECT_EQ(written["rankings"][2]["level"], "Overall");
    EXPECT_EQ(written["rankings"][0]["orders_differ"], true);
    EXPECT_EQ(written["rankings"][0]["judges"],
              nlohmann::json::array({"MemmoveGoogleA", "MemmoveGoogleB", "Memmove_Fleet"}));
    // The median grade is taken out again and again: of Excellent, Very good, Reject the middle
    // one goes first; of the two left the lower, Reject, goes next, and Excellent remains.
    EXPECT_EQ(written["rankings"][0]["candidates"][1]["majority_value"],
              nlohmann::json::array({"Very good", "Reject", "Excellent"}));
    // Comparing everything from the last match onward shows that the row ends with these fields.
    EXPECT_EQ(rows[1].substr(rows[1].rfind(",3,2,false,3")), ",3,2,false,3");  // runs, rank, judges
}

TEST_F(RankCommand, ABenchmarkLogIsJudgedByItsFiveSubBenchmarks) {
    // Exit code 0 is expected although one candidate in the log failed; that one is named apart
    // from the ranking.
    ASSERT_EQ(Run({log}), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("Ranking at Benchmark by majority judgment over 5 sub-benchmarks\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("1     Move_KYR_SSE2_10  Excellent     5/0/0/0/0/0"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Failed, not ranked: Move_ZEP_SSE_1."), std::string::npos) << text;
    // The log yields the single level Benchmark, so no ranking over several levels is printed.
    EXPECT_EQ(text.find("Ranking over all levels"), std::string::npos);
    // JSON results give their weighted sub-benchmark results ("score") the same way.
    const std::string json = folder.File("b.json");
    std::ofstream(json) << test::ResultsJson({{"Move_RTL_IA32_1", {6000}}, {"Move_KYR_SSE2_10", {9000}}},
                                             false)
                               .dump();
    ASSERT_EQ(Run({json}), 0) << err.str();
    // One score per candidate makes one judge, and the heading then uses the singular.
    EXPECT_NE(out.str().find("Ranking at Benchmark by majority judgment over 1 sub-benchmark\n"),
              std::string::npos)
        << out.str();
}

// One call of the command and its expected end. The message is looked for in the standard output
// when exitCode is 0, otherwise in the error output.
struct RankExit {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::vector<std::string> arguments;  // "LOG" stands for the fixture's log
    int exitCode;
    std::string message;
};

class RankExitCodes : public RankCommand, public testing::WithParamInterface<RankExit> {};

TEST_P(RankExitCodes, SayWhatWentWrong) {
    std::ofstream(folder.File("garbage.txt")) << "nothing of use\n";
    std::vector<std::string> arguments;
    // Only a whole argument equal to LOG or GARBAGE is replaced by a path in this test's folder;
    // the rest pass through unchanged.
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(argument == "LOG"       ? log
                            : argument == "GARBAGE" ? folder.File("garbage.txt")
                                                    : argument);
    EXPECT_EQ(Run(arguments), GetParam().exitCode) << err.str();
    EXPECT_NE((GetParam().exitCode == 0 ? out : err).str().find(GetParam().message),
              std::string::npos)
        << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RankExitCodes,
    testing::Values(
        RankExit{"Help", {"--help"}, 0, "Usage: ostrel --rank FILE..."},
        RankExit{"NoFile", {}, 2, "--rank needs at least one file"},
        RankExit{"UnknownOption", {"LOG", "--plott", "x.png"}, 2,
                 "unrecognized option '--plott'; did you mean --plot?"},
        RankExit{"OptionOfAnotherCommand", {"LOG", "--plot", "x.png"}, 2,
                 "'--plot' belongs to '--scaling', "},
        RankExit{"CsvWithoutName", {"LOG", "--csv"}, 2, "option '--csv' needs FILE"},
        RankExit{"CsvTwice", {"LOG", "--csv", "a.csv", "--csv=b.csv"}, 2, "option '--csv' given twice"},
        RankExit{"UsageNamesItsHelp", {"LOG", "--csv"}, 2, "Try 'ostrel --rank --help' for more information."},
        RankExit{"OutputIsTheInput", {"LOG", "--json", "LOG"}, 2, "is an input"},
        RankExit{"OutputsNameOneFile", {"LOG", "--csv", "r.out", "--json", "./r.out"}, 2,
                 "'--json' and '--csv' name the same file"},
        RankExit{"FileAfterTheEndOfOptions", {"--", "--csv"}, 1, "--csv: cannot open"},
        RankExit{"NothingToRank", {"GARBAGE"}, 1, "no file holds figures to rank"},
        RankExit{"MissingFile", {"no_such.json"}, 1, "no_such.json: cannot open"},
        RankExit{"CsvNotWritable", {"LOG", "--csv", "/nonexistent/dir/r.csv"}, 1, "Cannot create"}),
    [](const testing::TestParamInfo<RankExit>& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
// ostrel --scaling run as a user runs it, on a machine without a display: the table,
// the data files and the chart, and the usage errors before any work.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/program_run.h"

namespace ostrel {
namespace {

using test::ProgramRun;
using test::RunOstrel;


// Starts the program with --scaling in a temporary folder and reads back what it printed and the
// files it wrote. One test uses fixed sizes, the next draws them from a mix file, and the last
// passes wrong arguments. Measured rates differ from run to run, so the tests check names, labels,
// units and relations between fields instead of speeds. Output names are relative and are found
// again through the same folder object.
TEST(ScalingProgram, TableDataAndChart) {
    test::TempFolder folder;
    const ProgramRun run = RunOstrel(folder,
                                     "--scaling Move_KYR_SSE2_10 --level L1 --threads 1,2 --duration 20 "
                                     "--json s.json --csv s.csv --plot s.png --html s.html");
    // Without a successful run there are no files to parse, so the test ends here and shows what
    // the program printed.
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The text is cut off before the block size and count, which the test leaves open.
    EXPECT_NE(run.out.find("\nL1 (1 thread: 2 x "), std::string::npos) << run.out;
    const size_t heading = run.out.find("\nMove ");
    ASSERT_NE(heading, std::string::npos) << run.out;
    // Cuts out the heading line without its newlines. With the newline before it at 100 and the
    // next at 150, it takes 49 characters from 101 on.
    const std::string headingLine = run.out.substr(heading + 1, run.out.find('\n', heading + 1) - heading - 1);
    EXPECT_NE(headingLine.find(" 1 thread  "), std::string::npos) << headingLine;
    EXPECT_TRUE(headingLine.ends_with(" 2 threads")) << headingLine;
    EXPECT_NE(run.out.find("\nMove_KYR_SSE2_10 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\ncopy limit "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nread-only "), std::string::npos) << run.out;
    // Only L1 was asked for, so no other level may show up in the output.
    EXPECT_EQ(run.out.find("LLC"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nHow checked: perf/scaling_check "), std::string::npos) << run.out;

    const auto json = nlohmann::json::parse(test::ReadFile(folder.File("s.json")));
    ASSERT_TRUE(json.contains("context"));
    // Set when the entry is met; without it the loop would pass even if the JSON held no such
    // entry.
    bool found = false;
    for (const auto& entry : json["benchmarks"]) {
        if (entry["name"] != "Move_KYR_SSE2_10/Scaling/L1/threads:2") continue;
        found = true;
        EXPECT_EQ(entry["threads"], 2);
        EXPECT_GT(entry["bytes_per_second"].get<double>(), 0);
        EXPECT_GT(entry["iterations"].get<int64_t>(), 0);
        EXPECT_EQ(entry["time_unit"], "ns");
        // With two threads the slowest and the fastest are all there are, so their shares of the
        // work add up to 1, for example 0.48 and 0.52. This would not hold for three threads.
        EXPECT_NEAR(entry["slowest_thread_share"].get<double>() + entry["fastest_thread_share"].get<double>(), 1,
                    1e-9);
        EXPECT_TRUE(entry.contains("share_of_copy_limit"));
    }
    EXPECT_TRUE(found);
    // What each figure counts; a share of the copy limit for the candidates only.
    std::map<std::string, std::string> counted;
    for (const auto& entry : json["benchmarks"]) {
        const std::string role = entry["role"];
        const std::string what = entry["bytes_counted"];
        // try_emplace stores the text of the first entry of a role and afterwards returns that
        // stored one, so every later entry of the role is compared with the first.
        EXPECT_TRUE(counted.try_emplace(role, what).first->second == what) << role;
        // Checks both directions: each candidate entry has the share, and no limit or one-way
        // entry has it.
        EXPECT_EQ(entry.contains("share_of_copy_limit"), role == "candidate") << entry["name"];
    }
    // Comparing the whole map also shows that all four roles occur and that there is no fifth.
    EXPECT_EQ(counted, (std::map<std::string, std::string>{{"candidate", "bytes moved"},
                                                           {"copy limit", "bytes moved"},
                                                           {"read-only", "bytes read"},
                                                           {"write-only", "bytes written"}}));

    const std::string csv = test::ReadFile(folder.File("s.csv"));
    EXPECT_TRUE(csv.starts_with("move,role,copy,level,threads,status,bytes_per_second,")) << csv;
    // The blank field between the two commas is the copy column, which a candidate's row leaves
    // blank.
    EXPECT_NE(csv.find("\nMove_KYR_SSE2_10,candidate,,L1,2,Measured,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\ncopy limit,copy limit,"), std::string::npos) << csv;

    const std::string png = test::ReadFile(folder.File("s.png"));
    // Has to stop the test on a short file, since substr below throws when its start lies past the
    // end.
    ASSERT_GT(png.size(), 24u);
    // A PNG file begins with a byte that is no letter, and the three letters follow at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");

    const std::string html = test::ReadFile(folder.File("s.html"));
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>")) << html.substr(0, 100);
    EXPECT_NE(html.find("L1: GB/s of all threads against the threads"), std::string::npos);
    EXPECT_NE(html.find("<td>Move_KYR_SSE2_10</td>"), std::string::npos);
}

// Replaces any file of that name. The stream is a temporary and closes at the end of the
// statement, so a program started next reads the complete text.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ScalingProgram, SizesFromAMixNamedInTableDataAndChart) {
    test::TempFolder folder;
    // Three sizes whose probabilities add up to 1. The mix takes its name from the file, so
    // tiny.csv appears as tiny in the table, the JSON names and the CSV.
    WriteFile(folder.File("tiny.csv"), "size,probability\n8,0.5\n100,0.4\n1500,0.1\n");
    const ProgramRun run = RunOstrel(folder,
                                     "--scaling Move_KYR_SSE2_10 --mix-file tiny.csv --seed 3 --level L1 "
                                     "--threads 1,2 --duration 20 --json s.json --csv s.csv --plot s.png");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("sizes drawn from the mix\ntiny (seed 3, the same sequence for every thread) "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nL1 (1 thread: sizes from tiny over "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nMove_KYR_SSE2_10 "), std::string::npos) << run.out;
    // The one-way figures keep fixed sizes even when a mix is given, and the table marks them so.
    EXPECT_NE(run.out.find("\nread-only (fixed) "), std::string::npos) << run.out;

    const auto json = nlohmann::json::parse(test::ReadFile(folder.File("s.json")));
    // Collects every entry's name, for the check after the loop that the expected ones occurred.
    std::set<std::string> names;
    for (const auto& entry : json["benchmarks"]) {
        names.insert(entry["name"]);
        // Entries measured with the mix carry its name between Scaling and the level; those with
        // fixed sizes do not, as in read-only/Scaling/L1/threads:1.
        if (entry["name"] == "Move_KYR_SSE2_10/Scaling/tiny/L1/threads:2") {
            EXPECT_EQ(entry["sizes"], "mix");
            EXPECT_EQ(entry["mix"], "tiny");
            EXPECT_EQ(entry["seed"], 3);
            EXPECT_EQ(entry["threads"], 2);
            EXPECT_GT(entry["bytes_per_second"].get<double>(), 0);
            EXPECT_TRUE(entry.contains("share_of_copy_limit"));
        }
        if (entry["name"] == "read-only/Scaling/L1/threads:1") {
            EXPECT_EQ(entry["sizes"], "fixed");
            EXPECT_FALSE(entry.contains("share_of_copy_limit"));  // not of the mix's limit
        }
    }
    // The list includes both names tested inside the loop, so those branches cannot have been
    // skipped unnoticed.
    for (const char* name : {"Move_KYR_SSE2_10/Scaling/tiny/L1/threads:2", "copy limit/Scaling/tiny/L1/threads:1",
                             "read-only/Scaling/L1/threads:1", "write-only/Scaling/L1/threads:2"})
        EXPECT_EQ(names.count(name), 1u) << name;

    const std::string csv = test::ReadFile(folder.File("s.csv"));
    EXPECT_NE(csv.find(",block_bytes,sizes,mix,seed,message\n"), std::string::npos) << csv;
    const size_t row = csv.find("\nMove_KYR_SSE2_10,candidate,,L1,2,Measured,");
    ASSERT_NE(row, std::string::npos) << csv;
    // Searches only this candidate's row: row is the newline before it, and the search from row +
    // 1 finds the one that ends it. The fields are the sizes, mix and seed columns of the header
    // above.
    EXPECT_NE(csv.substr(row, csv.find('\n', row + 1) - row).find(",mix,tiny,3,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nread-only,read-only,,L1,1,Measured,"), std::string::npos) << csv;

    const std::string png = test::ReadFile(folder.File("s.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(ScalingProgram, UsageErrorsBeforeAnyWork) {
    test::TempFolder folder;
    // The probability is not a number, which makes the file itself the error.
    WriteFile(folder.File("bad.csv"), "size,probability\n8,x\n");
    // A valid mix, so that the case giving both --mix and --mix-file is refused for the pair of
    // options and not for the file's content.
    WriteFile(folder.File("good.csv"), "size,probability\n8,1\n");
    // The cases cover values out of range or not numeric, unknown names, missing values, and
    // options that do not go together, such as --seed without a mix or two mixes at once.
    for (const char* arguments :
         {"--scaling --threads 0", "--scaling --threads 1,x", "--scaling --threads 100000", "--scaling --level L4",
          "--scaling --duration 0", "--scaling NoSuchMove", "--scaling --bench", "--scaling --json",
          "--scaling --json --level L1", "--scaling --frobnicate", "--scaling --mix NoSuchMix",
          "--scaling --mix-file missing.csv", "--scaling --mix-file bad.csv", "--scaling --seed 3",
          "--scaling --mix MemmoveGoogleA --seed x", "--scaling --mix MemmoveGoogleA --mix-file good.csv",
          "--scaling --mix MemmoveGoogleA,MemmoveGoogleB", "--scaling --mix"}) {
        const ProgramRun run = RunOstrel(folder, arguments);
        // EXPECT instead of ASSERT lets the remaining argument lists run after one has failed, and
        // the message names the list at fault.
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

}  // namespace
}  // namespace ostrel

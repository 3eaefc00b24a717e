// SPDX-License-Identifier: Apache-2.0
// ostrel --placement run as a user runs it, on a machine without a display: the table,
// the data files and the chart; a faulty candidate's failure beside the next one's figures.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/cli/program_run.h"

namespace ostrel {
namespace {

using test::ProgramRun;
using test::RunOstrel;


// Every offset of the study: 0 to 128, the multiples of 64 between, 3968 to 4095.
constexpr size_t kOffsets = 129 + 59 + 128;

// The output names are relative because RunOstrel changes into the folder first. A duration of 1
// is one millisecond for each point: the 5 spans of 0.20 ms in the text, and 0.001 seconds in the
// JSON context.
TEST(PlacementProgram, TableDataAndChart) {
    test::TempFolder folder;
    const ProgramRun run = RunOstrel(
        folder, "--placement Move_RTL_IA32_1 --sizes 4096 --duration 1 --json p.json --csv p.csv --plot p.png");
    // The rest reads files this run writes, so the test stops here if the run failed.
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("\nMove_RTL_IA32_1  4 KiB  forward "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nMove_RTL_IA32_1  4 KiB  backward "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("median of 5 spans of about 0.20 ms"), std::string::npos) << run.out;

    const auto json = nlohmann::json::parse(test::ReadFile(folder.File("p.json")));
    ASSERT_TRUE(json.contains("context"));
    EXPECT_EQ(json["context"]["placement_seconds_per_point"], 0.001);
    std::set<std::string> names;
    // Sets drop repeats, so their sizes below count distinct offsets for each direction.
    std::map<std::string, std::set<int>> offsets;
    for (const auto& entry : json["benchmarks"]) {
        names.insert(entry["name"].get<std::string>());
        EXPECT_EQ(entry["size"], 4096);
        EXPECT_EQ(entry["time_unit"], "ns");
        EXPECT_GT(entry["bytes_per_second"].get<double>(), 0);
        EXPECT_GT(entry["iterations"].get<int64_t>(), 0);
        // The distance between source and destination may exceed a page of 4096 bytes; the offset
        // is its remainder. A distance of 4096 therefore counts as offset 0.
        EXPECT_EQ(entry["distance"].get<int64_t>() % 4096, entry["offset"].get<int64_t>());
        offsets[entry["direction"].get<std::string>()].insert(entry["offset"].get<int>());
    }
    EXPECT_TRUE(names.count("Move_RTL_IA32_1/Placement/4096/forward/offset:17"));
    EXPECT_TRUE(names.count("Move_RTL_IA32_1/Placement/4096/backward/offset:4095"));
    // 129 + 59 + 128 = 316 offsets forward. Backward has 315, as offset 0 is left out.
    EXPECT_EQ(offsets["forward"].size(), kOffsets);
    EXPECT_EQ(offsets["backward"].size(), kOffsets - 1);  // no overlap 4096 apart
    EXPECT_FALSE(offsets["backward"].count(0));
    // Equal sizes mean that no two entries share a name, over 316 + 315 = 631 entries.
    EXPECT_EQ(names.size(), json["benchmarks"].size());
    EXPECT_TRUE(json["slow_windows"].is_array());

    const std::string csv = test::ReadFile(folder.File("p.csv"));
    EXPECT_TRUE(csv.starts_with("move,size,direction,offset,distance,status,bytes_per_second,calls,seconds,slow,"
                                "message\n"));
    // One heading line, 316 forward rows and 315 backward rows make 632 line ends.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(1 + 2 * kOffsets - 1));
    // A PNG file begins with one non-text byte followed by these three letters, hence the start at
    // 1.
    EXPECT_EQ(test::ReadFile(folder.File("p.png")).substr(1, 3), "PNG");
}

TEST(PlacementProgram, AFaultyCandidateFailsAndTheNextIsMeasured) {
    test::TempFolder folder;
    const ProgramRun run = RunOstrel(folder, std::string("--candidates ") + OSTREL_FAULTY_LIBRARY +
                                                 " --placement Move_FAULTY_1 Move_RTL_IA32_1 --sizes 4096"
                                                 " --duration 1 --json p.json");
    // One failed candidate is enough for exit code 1, although the other one is measured and its
    // figures are written.
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("\nMove_FAULTY_1    Failed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nMove_FAULTY_1: Access violation at address "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nMove_RTL_IA32_1  4 KiB   backward "), std::string::npos) << run.out;
    const auto json = nlohmann::json::parse(test::ReadFile(folder.File("p.json")));
    // Guards the lines below, which take the first and the last element and need an array that is
    // not empty.
    ASSERT_FALSE(json["benchmarks"].empty());
    // In registry order: the built-in one first.
    EXPECT_EQ(json["benchmarks"][0]["name"], "Move_RTL_IA32_1/Placement/4096/forward/offset:0");
    // The faulty candidate was named first on the command line but comes last here. Its name ends
    // after "Placement", without the size, direction and offset of a measured point.
    EXPECT_EQ(json["benchmarks"].back()["name"], "Move_FAULTY_1/Placement");
    EXPECT_EQ(json["benchmarks"].back()["error_occurred"], true);
    EXPECT_TRUE(json["benchmarks"].back()["error_message"].get<std::string>().starts_with("Access violation"));
}

}  // namespace
}  // namespace ostrel

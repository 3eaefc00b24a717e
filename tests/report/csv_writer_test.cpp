// SPDX-License-Identifier: Apache-2.0
#include "report/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/report/sample_run.h"

namespace ostrel::report {
namespace {

// Checks the CSV text of a whole run: the benchmark table, an empty line, then the validation
// table. Rows splits the text at line feeds and drops a carriage return before each, so that the
// tests can address rows by index. A quoted field with a line feed in it would be split too.
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

TEST(CsvWriter, RowsPerSizeSubBenchmarkAndSumThenValidation) {
    RunData data = test::SampleRun(1);
    data.benchmarks.resize(1);
    data.validation.push_back({"Move_X", false, "Access violation, \"write\"", 0.5});
    const std::vector<std::string> rows = Rows(CsvText(data));
    // The sum follows the order of the rows, 16 in all, so the added Move_X is row 15.
    ASSERT_EQ(rows.size(), 1 + 4 + 5 + 1 + 1 + 1 + 3u);
    EXPECT_EQ(
        rows[0],
        "candidate,repetition,sub_benchmark,step,size,calls,seconds,ns_per_call,bytes_per_second,"
        "mb_per_second,weighted,status");
    EXPECT_EQ(rows[1], "Move_KYR_SSE2_10,0,SB1,1,1024,1000,0.001,1000,1024000000,976,,ok");
    // 0.0001 s over 1600 calls is 62.5 ns; 16000000 bytes are 15.26 MiB, cut to 15.
    EXPECT_EQ(rows[3], "Move_KYR_SSE2_10,0,SB4,2,1,1600,0.0001,62.5,16000000,15,,ok");
    EXPECT_EQ(rows[6], "Move_KYR_SSE2_10,0,SB2,,,10,0.002,,,2000,3200,ok");
    EXPECT_EQ(rows[10].substr(0, 23), "Move_KYR_SSE2_10,0,Sum,");
    EXPECT_EQ(rows[11], "");
    EXPECT_EQ(rows[12], "name,passed,message,seconds");
    EXPECT_EQ(rows[15], "Move_X,false,\"Access violation, \"\"write\"\"\",0.5");
}

TEST(CsvWriter, FailedRunRow) {
    RunData data;
    data.benchmarks.push_back(test::Run("Move_ZEP_SSE3_1", 0, 1));
    data.benchmarks.back().failed = true;
    data.benchmarks.back().sizes.clear();
    // There are no validation entries here, so the last row is the run's own Sum row.
    EXPECT_EQ(Rows(CsvText(data)).back(), "Move_ZEP_SSE3_1,0,Sum,,,,,,,,,Failed");
}

}  // namespace
}  // namespace ostrel::report

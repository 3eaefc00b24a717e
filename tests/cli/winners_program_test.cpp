// SPDX-License-Identifier: Apache-2.0
// --winners and --compose as a script runs them: the table of winners, and the move they
// make together validated like any candidate.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "tests/report/log_files.h"

namespace ostrel {
namespace {

// Runs the program through the shell with --winners and --compose and compares its exit code,
// standard output and error output with a table of cases. The inputs are small result files made
// by Results, with rates chosen so that the winners and their leads are known. Contents reads a
// whole file byte for byte, both for the captured output and for the final check that refused
// commands left their inputs alone.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Benchmark results with sizes only: RTL wins the small sizes, KYR the large one, and
// the winner a file names may be a library's.
std::string Results(const std::string& largeWinner) {
    // Each entry added here ends with a comma. The Sum entry in the return statement comes last
    // and has none, which keeps the array valid JSON.
    std::string entries;
    const auto size = [&](const std::string& candidate, int64_t bytes, double mb) {
        entries += "{\"name\": \"" + candidate + "/SB1/" + std::to_string(bytes) +
                   "\", \"run_type\": \"iteration\", \"repetition_index\": 0, \"bytes_per_second\": " +
                   std::to_string(mb * 1048576) + "},\n";
    };
    // The leads follow from these rates: 900 against 800 and 9000 against 8000 are both 12.5 %,
    // and 30000 against 20000 is 50 %.
    size("Move_RTL_IA32_1", 2, 900), size("Move_RTL_IA32_1", 100, 9000), size("Move_RTL_IA32_1", 5000, 20000);
    size("Move_KYR_SSE2_10", 2, 800), size("Move_KYR_SSE2_10", 100, 8000), size(largeWinner, 5000, 30000);
    return "{\"context\": {\"date\": \"2026-12-31T01:00:00+00:00\"}, \"benchmarks\": [\n" + entries +
           "{\"name\": \"Move_RTL_IA32_1/Sum\", \"run_type\": \"iteration\", \"score\": 1000}]}\n";
}

TEST(WinnersProgram, TheWinnersTableAndTheMoveTheyCompose) {
    const test::TempFolder folder;
    std::ofstream(folder.File("x.json")) << Results("Move_KYR_SSE2_10");
    std::ofstream(folder.File("library.json")) << Results("Move_EX_AVX2_1");
    // Holds totals but no figure for a single size, so nothing can be composed from it and the
    // case below ends with exit code 1.
    std::ofstream(folder.File("log.txt")) << "Move_RTL_IA32_1\t0\t500\t1000\t1500\t2000\t250\t5250\r\n";
    // Sizes 2 and 100 have the same winner and share a class. The next class begins at 5000, the
    // first measured size with another winner, so the first one reaches to 4999.
    const std::string table = "Counts       Sizes measured  Winner            Next best         Lead\n"
                              "0 to 4999    2 to 100 (2)    Move_RTL_IA32_1   Move_KYR_SSE2_10  12.5 %\n"
                              "5000 and up  5000            Move_KYR_SSE2_10  Move_RTL_IA32_1   50.0 %\n";
    // out and err are pieces to be found in the output, not the whole of it. The first two cases
    // run the same command, one looking for the table and the other for the CSV that "-" sends to
    // the same stream. The last three name an input as the output file and must be refused with
    // exit code 2.
    const struct {
        std::string arguments;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {"--winners x.json --csv -", 0, table, ""},
        {"--winners x.json --csv -", 0,
         "Run 1: x.json\nfirst_count,last_count,first_size,last_size,sizes,winner,next_best,lead_percent\r\n"
         "0,4999,2,100,2,Move_RTL_IA32_1,Move_KYR_SSE2_10,12.5",
         ""},
        {"--compose x.json --validate Move_Composed", 0, "Move_Composed\tPassed\n",
         "Move_Composed, composed of the winners in x.json:\nThe fastest candidate at each size, in classes of counts "
         "it wins\n" + table},
        {"--compose x.json --list-candidates", 0, "Move_ZEP_Pas_38\nMove_Composed\n", ""},
        {"--compose library.json --validate", 2, "",
         "ostrel: --compose library.json: the winner Move_EX_AVX2_1 is not a candidate of this program"},
        {"--compose log.txt --bench", 1, "", "ostrel: no figure at a size in log.txt (JSON results of --bench"},
        {"--winners", 2, "", "ostrel: --winners needs at least one file\n"},
        {"--compose x.json --validate Move_Composed --json x.json", 2, "", "ostrel: 'x.json' is the composed move's table; it is not overwritten"},
        {"--compose x.json --bench Move_Composed --csv x.json", 2, "", "ostrel: 'x.json' is the composed move's table; it is not overwritten"},
        {"--winners x.json library.json --csv library.json", 2, "", "ostrel: 'library.json' is an input; it is not overwritten"},
    };
    for (const auto& c : cases) {
        // Changing into the folder lets the cases use bare file names, which the expected messages
        // repeat. The program's path must therefore be valid from any directory. DISPLAY is
        // removed so that the run does not depend on a screen.
        const std::string command = "cd '" + folder.File("") + "' && env -u DISPLAY " OSTREL_EXECUTABLE " " +
                                    c.arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        const std::string out = Contents(folder.File("out.txt")), err = Contents(folder.File("err.txt"));
        SCOPED_TRACE(c.arguments + "\nout: " + out + "\nerr: " + err);
        // system returns a wait status from which the exit code has to be extracted. A run that
        // did not exit normally becomes -1, which no case expects.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode);
        EXPECT_NE(out.find(c.out), std::string::npos);
        EXPECT_NE(err.find(c.err), std::string::npos);
    }
    // Refused before any work: the inputs as they were.
    EXPECT_EQ(Contents(folder.File("x.json")), Results("Move_KYR_SSE2_10"));
    EXPECT_EQ(Contents(folder.File("library.json")), Results("Move_EX_AVX2_1"));
}

}  // namespace
}  // namespace ostrel

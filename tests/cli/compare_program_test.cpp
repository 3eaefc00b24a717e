// SPDX-License-Identifier: Apache-2.0
// ostrel --compare run as a user runs it, on a machine without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/report/log_files.h"

namespace ostrel {
namespace {

// Starts the built ostrel program through the shell with the display variables removed, then
// checks its exit code and what it printed. The fixture writes a small benchmark log into a
// temporary folder, and RunOstrel captures standard output in a file of the same folder before
// reading it back. One test names a Qt platform that cannot load, to show that a plain comparison
// never starts Qt, and another asks for a plot and looks at the size of the picture.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

// environment: what `env` gets in front of the program.
ProgramRun RunOstrel(const test::TempFolder& folder, const std::string& environment,
                     const std::string& arguments) {
    const std::string outFile = folder.File("out.txt");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " +
                                std::string(OSTREL_EXECUTABLE) + " " + arguments + " >" + outFile +
                                " 2>/dev/null";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // WEXITSTATUS has a meaning only after a normal exit; any other end gives -1, a code no test
    // here expects.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(outFile);
    run.out.assign(std::istreambuf_iterator<char>(out), {});
    return run;
}

class CompareProgram : public testing::Test {
  protected:
    void SetUp() override {
        log = folder.File("Move_9.4.1_Benchmark_Yonah.txt");
        // The unnamed stream closes at the end of this statement, so the log is complete on disk
        // before a test starts the program.
        std::ofstream(log, std::ios::binary)
            << "[12/24/26 03:20:25] Running \"ostrel\" benchmark version 9.4.1 with compiler "
               "settings: "
               "\"R- Q- O+\".\r\n"
               "OS: \"Debian\". CPU :\"Intel, 2000.0 MHz / Intel MMX SSE SSE2\".\r\n"
               "Move_RTL_IA32_1\t0\t500\t1000\t1500\t2000\t250\t5250\r\n\r\n";
    }
    test::TempFolder folder;
    std::string log;
};

TEST_F(CompareProgram, UsesNoQtPlatformWithoutAPlot) {
    // A platform that does not exist would end any Qt start with an abort.
    const ProgramRun run =
        RunOstrel(folder, "QT_QPA_PLATFORM=no-such-platform", "--compare " + log);
    EXPECT_EQ(run.exitCode, 0);
    // 5250 is the log line's last column, 500 + 1000 + 1500 + 2000 + 250. The only candidate is
    // also the best one, hence #1 and 1.00.
    EXPECT_NE(run.out.find("Move_RTL_IA32_1  * 5250 #1 1.00"), std::string::npos) << run.out;
}

TEST_F(CompareProgram, DrawsThePlotWithoutADisplay) {
    const std::string png = folder.File("chart.png");
    const ProgramRun run =
        RunOstrel(folder, "-u QT_QPA_PLATFORM", "--compare " + log + " --plot " + png);
    EXPECT_EQ(run.exitCode, 0);
    // file_size throws when the file is missing, so a plot that was never written fails the test
    // too.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(CompareProgram, UsageErrorsEndWithTwo) {
    EXPECT_EQ(RunOstrel(folder, "", "--compare").exitCode, 2);
    EXPECT_EQ(RunOstrel(folder, "", "--compare " + log + " --baseline").exitCode, 2);
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
// The headless commands' outputs as a script sees them: standard output that fails,
// a data output on a device, through a link or on standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "sysinfo/environment.h"
#include "tests/report/log_files.h"

namespace ostrel {
namespace {

// Runs the built program through the shell in a temporary folder and checks its exit code, both
// captured streams and the files it leaves. RunOstrel composes the command line and returns all
// three results; an exit code of -1 means that the shell did not end normally. The fixture writes
// a small benchmark log before each test, which serves as the input of --compare. The tests expect
// 1 when standard output cannot be written and 2 when the arguments are refused.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so an empty result does not show that the
// file exists. Binary mode keeps every "\r\n" as it is.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the program in folder; redirection: what follows the arguments, e.g. ">/dev/full".
ProgramRun RunOstrel(const test::TempFolder& folder, const std::string& arguments,
                     const std::string& redirection = "") {
    const std::string outFile = folder.File("stdout.txt");
    const std::string errFile = folder.File("stderr.txt");
    // The shell applies redirections from left to right, so the caller's comes last and overrides
    // the one to outFile. That file has been created by then and stays empty, so out is "" in such
    // a run.
    const std::string command = "cd '" + folder.File("") + "' && env -u DISPLAY " +
                                std::string(OSTREL_EXECUTABLE) + " " + arguments + " >" + outFile +
                                " 2>" + errFile + " " + redirection;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. The shell passes on the code of its
    // last command, which is the program unless cd failed.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(outFile), Contents(errFile)};
}

// Goes before a command so that Move_FAULTY_1 is known to the program.
const std::string kFaulty = std::string("--candidates ") + OSTREL_FAULTY_LIBRARY;

class ProgramOutput : public testing::Test {
  protected:
    void SetUp() override {
        log = folder.File("Move_9.4.1_Benchmark_Yonah.txt");
        // One complete log block: two heading lines, one row with tabs between its fields, and an
        // empty line, each ended by "\r\n". The unnamed stream closes with the statement, so the
        // program finds the whole text.
        std::ofstream(log, std::ios::binary)
            << "[12/24/26 03:20:25] Running \"ostrel\" benchmark version 9.4.1 with compiler "
               "settings: \"R- Q- O+\".\r\n"
               "OS: \"Debian\". CPU :\"Intel, 2000.0 MHz / Intel MMX SSE SSE2\".\r\n"
               "Move_RTL_IA32_1\t0\t500\t1000\t1500\t2000\t250\t5250\r\n\r\n";
    }
    test::TempFolder folder;
    std::string log;
};

// A table lost on a full disk or a closed standard output is an error, as in coreutils.
TEST_F(ProgramOutput, ALostWriteToStandardOutputEndsWithOne) {
    struct Case {
        std::string arguments, redirection, reason;
    };
    // /dev/full can be opened but fails each write for lack of space, while ">&-" starts the
    // program with standard output closed. The two therefore give different reasons in the
    // message.
    for (const Case& c :
         {Case{"--compare " + log, ">/dev/full", "No space left on device"},
          Case{"--compare " + log, ">&-", "Bad file descriptor"},
          Case{kFaulty + " --validate Move_FAULTY_1", ">/dev/full", "No space left on device"},
          Case{kFaulty + " --bench Move_FAULTY_1", ">/dev/full", "No space left on device"}}) {
        const ProgramRun run = RunOstrel(folder, c.arguments, c.redirection);
        EXPECT_EQ(run.exitCode, 1) << c.arguments << c.redirection;
        EXPECT_NE(run.err.find("ostrel: cannot write to standard output: " + c.reason),
                  std::string::npos)
            << c.arguments << c.redirection << "\n"
            << run.err;
    }
    // The counterpart: the same command with a working standard output succeeds, so the 1 above
    // comes from the lost write.
    EXPECT_EQ(RunOstrel(folder, "--compare " + log).exitCode, 0);
}

TEST_F(ProgramOutput, DataOutputsOnADeviceALinkAndStandardOutput) {
    // The target does not exist yet and is relative to the link's folder. The program has to
    // create target.csv through the link.
    std::filesystem::create_symlink("target.csv", folder.File("link.csv"));
    const ProgramRun toDevice =
        RunOstrel(folder, "--compare " + log + " --json /dev/null --csv link.csv");
    EXPECT_EQ(toDevice.exitCode, 0) << toDevice.err;
    // An output put in place by renaming a temporary file would replace the device or the link;
    // this line and the next check that both are still what they were.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.csv")));
    EXPECT_NE(Contents(folder.File("target.csv")).find("Move_RTL_IA32_1"), std::string::npos);

    const ProgramRun toOut = RunOstrel(folder, "--compare " + log + " --json -");
    EXPECT_EQ(toOut.exitCode, 0) << toOut.err;
    EXPECT_NE(toOut.out.find("\"baseline\": \"Move_RTL_IA32_1\""), std::string::npos) << toOut.out;
}

TEST_F(ProgramOutput, OneFileUnderTwoNamesIsRefusedBeforeAnyWork) {
    // The same file is reached in three ways: by a "./" before the name, by an output that is also
    // the input log, and by a relative beside an absolute path. Comparing the texts alone would
    // find none of them.
    for (const std::string arguments :
         {"--compare " + log + " --json x.out --csv ./x.out",
          "--compare " + log + " --csv ./" + std::filesystem::path(log).filename().string(),
          kFaulty + " --bench Move_FAULTY_1 --json x.out --csv " + folder.File("x.out")}) {
        const ProgramRun run = RunOstrel(folder, arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder.File("x.out")));
    }
}

// Every file a command writes is planned before any work, followed through its links and
// held against every log of this machine, every input and every other output; a mix file
// is checked whole before anything is allocated. Each case ends with exit code 2, its
// message, and every file as it was.
TEST_F(ProgramOutput, EveryOutputAndMixFileIsCheckedBeforeAnyWork) {
    // The logs' names as the program has them (the class of this machine's processor).
    std::string stem;
    std::istringstream information(RunOstrel(folder, "--sysinfo").out);
    for (std::string line; std::getline(information, line);)
        if (line.starts_with("Log name stem: ")) stem = line.substr(15);
    ASSERT_FALSE(stem.empty());
    // Builds the log names from that stem, so the cases below can name the very files the program
    // guards.
    const AppState state = MakeAppState(stem, ProgramVersionText(), 0, {});
    const std::string workloadLog = folder.File(state.WorkloadsFileName);
    // Known content in an existing log shows both overwriting and appending.
    std::ofstream(workloadLog, std::ios::binary) << "kept\r\n";
    std::ofstream(folder.File("mine.csv"), std::ios::binary) << "size,probability\n8,1\n";
    std::ofstream(folder.File("big.csv"), std::ios::binary) << "size,probability\n8,1\n1073741824,1\n";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
    // program has to look at the file's type before it reads.
    ASSERT_EQ(mkfifo(folder.File("fifo.csv").c_str(), 0600), 0);
    std::filesystem::create_symlink(state.WorkloadsFileName, folder.File("to-log"));
    // The validation log does not exist, so this link leads nowhere. It must still be recognised
    // by the path it points to.
    std::filesystem::create_symlink(state.ValidationFileName, folder.File("dangling"));
    const std::string big = "big.csv:3: the size 1073741824 needs a working set of 4294967552 bytes, more than "
                            "2147483648";
    struct Case {
        std::string arguments, message;
    };
    for (const Case& c : {
             Case{"--workloads Move_RTL_IA32_1 --mix-file mine.csv --json " + state.WorkloadsFileName,
                  "is the workload log; it is not overwritten"},
             Case{"--workloads Move_RTL_IA32_1 --mix-file mine.csv --csv to-log", "is the workload log"},
             Case{"--bench Move_RTL_IA32_1 --json dangling", "is the validation log"},
             Case{"--validate Move_RTL_IA32_1 --csv " + state.BenchmarkFileName, "is the benchmark log"},
             Case{"--workloads Move_RTL_IA32_1 --mix-file mine.csv --json mine.csv", "is a mix file"},
             Case{kFaulty + " --bench Move_FAULTY_1 --csv " + OSTREL_FAULTY_LIBRARY, "is a candidate library"},
             Case{"--scaling --json x.out --csv x.out", "'--json' and '--csv' name the same file"},
             Case{"--scaling --json x.png --plot x.png", "'--json' and '--plot' name the same file"},
             Case{"--scaling --plot x.txt", "'--plot' writes a .png file, not 'x.txt'"},
             Case{"--scaling --json " + state.WorkloadsFileName, "is the workload log"},
             Case{"--scaling --csv x.out --html x.out", "'--csv' and '--html' name the same file"},
             Case{"--workloads Move_RTL_IA32_1 --mix-file mine.csv --html to-log", "is the workload log"},
             Case{"--bench Move_RTL_IA32_1 --html dangling", "is the validation log"},
             Case{"--compare " + log + " --html " + log, "is an input"},
             Case{"--workloads Move_RTL_IA32_1 --mix-file big.csv", big},
             Case{"--scaling Move_RTL_IA32_1 --mix-file big.csv", big},
             Case{"--workloads Move_RTL_IA32_1 --mix-file fifo.csv", "fifo.csv: is not a regular file"},
         }) {
        const ProgramRun run = RunOstrel(folder, c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        // An empty standard output shows that the refusal came before the first line of any table.
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(Contents(workloadLog), "kept\r\n") << c.arguments;
        for (const char* unwritten : {"x.out", "x.png", "x.txt"})
            EXPECT_FALSE(std::filesystem::exists(folder.File(unwritten))) << c.arguments;
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(std::filesystem::exists(folder.File(state.ValidationFileName))) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(folder.File(state.BenchmarkFileName))) << c.arguments;
    }
}

// "-" is standard output for --scaling's data as for the other commands'.
TEST_F(ProgramOutput, ScalingDataOnStandardOutput) {
    const ProgramRun run =
        RunOstrel(folder, "--scaling Move_RTL_IA32_1 --level L1 --threads 1 --duration 1 --csv -");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The leading line break means that the row follows an earlier line instead of opening the
    // output.
    EXPECT_NE(run.out.find("\nMove_RTL_IA32_1,candidate,"), std::string::npos) << run.out;
    // A "-" taken as a file name would have left a file of that name in the folder.
    EXPECT_FALSE(std::filesystem::exists(folder.File("-")));
}

// Outside texts reach the terminal escaped, never as its control sequences.
TEST_F(ProgramOutput, TerminalEscapesFromOutsideArePrintedEscaped) {
    // The shell's printf turns \033 into the escape character and \007 into the bell, so the
    // program receives real control characters. The doubled backslashes keep C++ from converting
    // them earlier.
    const ProgramRun run = RunOstrel(folder,
                                     "--candidates \"$(printf 'no\\033[2Jfile.so')\" --validate "
                                     "\"$(printf 'M\\033]0;t\\007')\"");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    // The doubled backslash here stands for a visible one: the message spells the character as the
    // four characters \x1B. Both names are reported in the same run.
    EXPECT_NE(run.err.find("candidate library no\\x1B[2Jfile.so not loaded"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("unknown candidate 'M\\x1B]0;t\\x07'"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program run as a user runs it, in a folder of its own, without a display: its
// exit code and its standard output.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/report/log_files.h"

namespace ostrel::test {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

inline ProgramRun RunOstrel(const TempFolder& folder, const std::string& arguments) {
    const std::string outFile = folder.File("out.txt");
    const std::string command = "cd " + folder.File("") + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                std::string(OSTREL_EXECUTABLE) + " " + arguments + " >" + outFile + " 2>/dev/null";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(outFile);
    run.out.assign(std::istreambuf_iterator<char>(out), {});
    return run;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace ostrel::test

// SPDX-License-Identifier: Apache-2.0
#include "cli/information.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/registry.h"
#include "platform/escaped_text.h"
#include "report/text_table.h"
#include "sysinfo/environment.h"
#include "sysinfo/system_report.h"
#include "workload/mix_catalog.h"

namespace ostrel {

namespace {

// Name, the data set it comes from (its folder) and the mean size in bytes.
void PrintMixes(std::ostream& out, std::ostream& err, const std::string& dataFolder) {
    // RunInformation catches this, prints the text on err and returns 1.
    if (dataFolder.empty()) throw std::runtime_error("no data folder found");
    std::vector<Diagnostic> diagnostics;
    const std::vector<workload::SizeMix> mixes = workload::ReadShippedMixes(dataFolder, diagnostics);
    // Diagnostics go to err, apart from the list on out, and do not change the exit code; the
    // mixes that were read are still listed.
    for (const Diagnostic& diagnostic : diagnostics) err << DiagnosticText(diagnostic) << "\n";
    std::vector<std::vector<std::string>> rows;
    for (const workload::SizeMix& mix : mixes) {
        char mean[32];
        // One decimal place; the size limit makes snprintf cut an overlong number short instead of
        // writing past the buffer.
        std::snprintf(mean, sizeof mean, "%.1f", mix.MeanSize());
        // The middle column is the name of the folder that holds the file: "a/b/c.txt" gives "b".
        rows.push_back({mix.name, std::filesystem::path(mix.file).parent_path().filename().string(), mean});
    }
    for (const std::string& line : TextTable(rows)) out << line << "\n";
}

// Help has no case of its own and reaches the default, as does any command not listed. Compare
// prints its help text here and compares nothing.
void Print(Command command, std::ostream& out, std::ostream& err, const std::string& dataFolder) {
    switch (command) {
        case Command::Compare:
            out << CompareHelp();
            return;
        case Command::Version:
            out << "Ostrel " << ProgramVersionText() << "\n"
                << "Licensed under the Apache License 2.0\n";
            return;
        case Command::Sysinfo:
            for (const std::string& line : SystemInformationLines()) out << line << "\n";
            return;
        case Command::ListCandidates:
            for (const Candidate& candidate : Candidates()) out << candidate.name << "\n";
            return;
        case Command::ListMixes:
            PrintMixes(out, err, dataFolder);
            return;
        default:
            out << ProgramHelp();
            return;
    }
}

}  // namespace

// Compare is not in the list, so it counts as information only when help is set.
bool IsInformation(const CommandLine& line) {
    return line.help || line.command == Command::Version || line.command == Command::Sysinfo ||
           line.command == Command::ListCandidates || line.command == Command::ListMixes;
}

int RunInformation(const CommandLine& line, std::ostream& out, std::ostream& err,
                   const std::string& dataFolder) {
    // A closed or full output must not pass for a printed one: the reason is the first
    // failed write's, while printing or when flushing.
    int error = 0;
    try {
        errno = 0;
        // Help wins over the command: Sysinfo with help set prints the program help. Compare alone
        // is passed on unchanged, because Print has a separate help text for it.
        Print(line.help && line.command != Command::Compare ? Command::Help : line.command, out, err,
              dataFolder);
        // errno is read at once, before another call can change it.
        if (!out) error = errno;
    } catch (const std::exception& failure) {
        err << "ostrel: " << EscapedText(failure.what()) << "\n";
        return 1;
    }
    // Short output may still sit in the stream's buffer, so a full disk can first show at this
    // flush. After a failed print the step is left out, which keeps the earlier reason.
    if (out) {
        errno = 0;
        out.flush();
        error = errno;
    }
    if (!out) {
        // The reason is added only when errno was set, since a stream can fail without setting it.
        err << "ostrel: cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's command line: its long options (one table in command_line.cpp,
// where a new option is one more line), the batch switches (-C, /B, ...), and
// the arguments that match neither, which are ignored with a warning.
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct LongOption {
    std::string_view name;   // with its two dashes: "--sysinfo"
    std::string_view value;  // the name of its value ("FILE"), empty when it takes none
    std::string_view help;   // one line for --help
    // For an option that prints something instead of running the program
    // (--help, --version, --sysinfo): what it prints. May raise.
    void (*print)(std::ostream& out) = nullptr;
    // Prints only once the candidate libraries are in the registry.
    bool afterLibraries = false;
};

// Every long option the program knows.
std::span<const LongOption> LongOptions();

// What an argument list means to the program.
struct CommandLine {
    struct Given {
        std::string_view name;
        std::string value;
        bool joined = false;  // given as "--name=value"
    };
    std::vector<Given> options;         // the long options given, in order
    std::vector<std::string> unknown;   // the arguments that match nothing
    std::vector<std::string> problems;  // a long option without its value

    bool Has(std::string_view name) const;
    // The value of the last time the option is given; nothing when it is not.
    std::optional<std::string> Value(std::string_view name) const;
    // The values of every time the option is given, in order.
    std::vector<std::string> Values(std::string_view name) const;
    // The same with how each was given.
    std::vector<Given> Occurrences(std::string_view name) const;
};

// Long options are looked for up to a lone "--", with their value as the next
// argument or after "=" ("--candidates=FILE"). A next argument that starts with
// "--" is never taken for a value ("--json --validate" lacks its file name). An argument that is
// neither one of them, nor their value, nor a batch switch, nor that "--" matches nothing.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments,
                            std::span<const LongOption> options = LongOptions());

// One line for each argument that matches nothing:
// "ostrel: ignoring unknown argument '<arg>'", bytes that are not UTF-8 and
// control characters shown as \xHH.
void WarnUnknownArguments(const std::vector<std::string>& unknown, std::ostream& err);

// The options that print something instead of running the program: the first
// of them that is given runs, after the warnings for unknown arguments.
// Returns its exit code (1 when it fails or its output cannot be written),
// nothing when none of them is given. Before the candidate libraries are loaded
// only the options that do not list candidates run, after it only those that do.
std::optional<int> RunInformationOptions(const CommandLine& commandLine, std::ostream& out,
                                         std::ostream& err, bool librariesLoaded = false);

}  // namespace ostrel

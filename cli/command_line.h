// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one reader of the program's arguments: the window's, the batch switches and every
// headless command's, after the option table (cli/option_table.h).
//
// "--x value" and "--x=value" everywhere; a value is never the next option ("--json
// --validate" lacks its file name; "--json=--x" names one). A lone "--" ends the options:
// what follows are names or files. An option given twice is an error, unless it may be
// repeated (--candidates, --mix-file); lists take commas. An option or an argument the
// command does not take is an error, save for the window, which ignores what it does not
// know with a warning (Qt takes its own options from what is left).
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"

namespace ostrel {

// A command line that cannot be run; the message is not escaped yet.
struct UsageError {
    std::string message;
    Command command = Command::Window;  // the command named, where ReadCommandLine found one
};

struct CommandLine {
    struct Given {
        const OptionSpec* option = nullptr;
        std::string value;
        bool joined = false;  // given as "--name=value"
    };
    Command command = Command::Window;
    bool help = false;                   // --help or -h: the command's help instead of the command
    std::vector<Given> options;          // the options given, in order, the command's own among them
    std::vector<std::string> arguments;  // the candidates' names, or --compare's files
    std::vector<std::string> unknown;    // the window's: what it ignores with a warning

    bool Has(std::string_view name) const;
    // The value of a single-valued option; nothing when it is not given.
    std::optional<std::string> Value(std::string_view name) const;
    // A list's items, or a repeated option's values, in order.
    std::vector<std::string> Items(std::string_view name) const;
    std::vector<Given> Occurrences(std::string_view name) const;
};

// Raises UsageError for the first problem.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The batch switch a parameter is: 'C', 'B' or 'V' for "-c", "/B" ...; 0 for none.
char BatchSwitchLetter(std::string_view parameter);

// "'--jobs' wants a whole number from 1 to 4096, not '0'" unless text is one.
int64_t WholeNumber(std::string_view option, std::string_view text, int64_t minimum, int64_t maximum);

// Prints the error, escaped, and where the help is; returns the usage exit code 2.
int ReportUsageError(const UsageError& error, Command command, std::ostream& err);

// One line for each argument the window ignores:
// "ostrel: ignoring unknown argument '<arg>'", with a near option's name when there is one;
// bytes that are not UTF-8 and control characters shown as \xHH.
void WarnUnknownArguments(const std::vector<std::string>& unknown, std::ostream& err);

}  // namespace ostrel

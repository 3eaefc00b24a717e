// SPDX-License-Identifier: Apache-2.0
#include "ui/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "app/registry.h"
#include "platform/escaped_text.h"
#include "sysinfo/environment.h"
#include "sysinfo/system_report.h"
#include "ui/batch_switches.h"

namespace ostrel {

namespace {

// Turns the argument list into a CommandLine and runs the options that print something instead of
// starting the program. ReadCommandLine looks long options up in a table and sorts the arguments
// into options, problems and unknown; nothing is printed or run at that point.
// RunInformationOptions then walks the options in the order given and runs the first whose print
// function fits the loading stage, while the lookup methods of CommandLine answer other callers.
// The help text comes from the same table.
constexpr std::string_view kProgram = "ostrel";
constexpr std::string_view kEndOfOptions = "--";

// Declared ahead because the table below stores some of their addresses, while PrintHelp itself
// reads that table through LongOptions().
void PrintHelp(std::ostream& out);
void PrintVersion(std::ostream& out);
void PrintSystemInformation(std::ostream& out);
void PrintCandidateNames(std::ostream& out);

// The order here is the order in --help. An empty value text is more than a gap in the help: it
// marks an option that takes no value, and ReadCommandLine decides by it whether to consume the
// next argument. RunInformationOptions passes over entries without a print function.
constexpr LongOption kLongOptions[] = {
    {"--candidates", "FILE.so[,FILE.so...]",
     "load candidate libraries; their candidates follow the built-in ones\n"
     "(--candidates=PATH: one library, commas and all; without the option:\n"
     "OSTREL_CANDIDATES, colon-separated as PATH is)"},
    // The headless commands read their own arguments (cli/headless_command.cpp); they
    // stand here for the help and so that they are no unknown arguments.
    {"--validate", "",
     "validate the named candidates (all when none) on N threads\n"
     "(default: one per allowed processor), without a window"},
    {"--bench", "",
     "benchmark the named candidates (all when none), each N times,\n"
     "without a window"},
    {"--workloads", "", "time the named candidates (all when none) over size mixes of real\n"
                        "programs at the working-set levels L1, L2, LLC and DRAM, without a window"},
    {"--scaling", "", "measure the named candidates (all when none) with 1 ... all processors\n"
                      "moving at once, per cache level, beside the machine's own limit"},
    {"--jobs", "N", "the worker threads of --validate, and of the window's Validate\n"
                    "and Validate all (-V); 1 runs each battery as one sequence"},
    {"--repetitions", "N", "the runs of each candidate's --bench or --workloads"},
    {"--mix", "MIX[,MIX...]", "--workloads: the mixes to run (default: LLVM's nine memmove mixes\n"
                              "and fleetbench's Memmove_Fleet); --scaling: one mix to draw the\n"
                              "sizes from instead of fixed blocks"},
    {"--mix-file", "FILE", "--workloads: one more mix, a CSV of size,probability;\n"
                           "--scaling: the mix to draw the sizes from"},
    {"--level", "L[,L...]", "--workloads, --scaling: the levels to run, of L1, L2, LLC, DRAM\n"
                            "(default: all four)"},
    {"--seed", "S", "--workloads, --scaling with a mix: the seed of the call sequences\n"
                    "(default 1)"},
    {"--threads", "N,N...", "the thread counts of --scaling (default 1, 2, 4, ... and all)"},
    {"--duration", "MS", "how long --scaling measures each figure (default 500)"},
    {"--plot", "FILE.png", "--scaling: also draw the figures as a chart"},
    {"--html", "FILE", "--bench, --workloads, --scaling (and --compare): also write a report page,\n"
                       "one self-contained HTML file of charts and tables"},
    {"--json", "FILE", "--validate, --bench, --workloads, --scaling: also write the results as\n"
                       "JSON data"},
    {"--csv", "FILE", "--validate, --bench, --workloads, --scaling: also write the results as\n"
                      "CSV data"},
    {"--sysinfo", "", "print the processor and system information and exit",
     PrintSystemInformation},
    {"--list-candidates", "", "print the candidates' names in registry order, one a line,\n"
                              "and exit (with those of the libraries loaded)",
     PrintCandidateNames, true},
    {"--help", "", "print this help and exit", PrintHelp},
    {"--version", "", "print the program version and exit", PrintVersion},
};

const LongOption* FindOption(std::span<const LongOption> options, std::string_view name) {
    const auto found = std::ranges::find(options, name, &LongOption::name);
    return found == options.end() ? nullptr : &*found;
}

void PrintHelp(std::ostream& out) {
    out << "Usage: " << kProgram << " [-C] [-B | -V] [--jobs N] [--candidates FILE.so[,FILE.so...]]\n"
        << "       " << kProgram << " --validate [NAME...] [--jobs N] [--json FILE] [--csv FILE]\n"
        << "       " << kProgram
        << " --bench [NAME...] [--repetitions N] [--json FILE] [--csv FILE] [--html FILE]\n"
        << "       " << kProgram << " --workloads [NAME...] [--mix MIX,...] [--mix-file FILE]\n"
        << "                [--level L1,L2,LLC,DRAM] [--repetitions N] [--seed S] [--json FILE] [--csv FILE]\n"
        << "                [--html FILE]\n"
        << "       " << kProgram
        << " --scaling [NAME...] [--threads N,N...] [--level L,L...] [--duration MS]\n"
        << "                [--mix MIX | --mix-file FILE] [--seed S]\n"
        << "                [--json FILE] [--csv FILE] [--plot FILE.png] [--html FILE]\n"
        << "       " << kProgram << " --sysinfo | --list-candidates | --help | --version\n"
        << "       " << kProgram
        << " --compare FILE... [--baseline NAME] [--baseline-run K] [--sizes] [--csv FILE]\n"
        << "                        [--json FILE] [--plot FILE.png] [--plot-size WxH]\n"
        << "                        [--html FILE] [--fail-if-slower PCT]\n"
        << "       " << kProgram << " --rank FILE... [--csv FILE] [--json FILE]\n"
        << "A test bench for memory-move routines: validates and benchmarks each candidate.\n"
        << "Without arguments the main window opens.\n"
        << "\n"
        << "Batch switches (\"-\" or \"/\", any letter case):\n"
        << "  -C         delete the validation and benchmark log files first\n"
        << "  -B         run Bench All, then exit\n"
        << "  -V         run Validate all, then exit (ignored with -B)\n"
        << "\n"
        << "Options:\n";
    for (const LongOption& option : LongOptions()) {
        std::string name(option.name);
        if (!option.value.empty()) name += " " + std::string(option.value);
        // A name that leaves less than two blanks before its help gets a line of its
        // own; help lines line up after it.
        constexpr size_t kNameWidth = 11;
        const std::string indent(2 + kNameWidth, ' ');
        // In a column of 11, "--version" (9 characters) just fits and gets 2 blanks, "--jobs N"
        // (8) gets 3, and "--validate" (10) would leave only one, so its help starts on the next
        // line after the indent.
        out << "  " << name
            << (name.size() + 2 <= kNameWidth ? std::string(kNameWidth - name.size(), ' ')
                                              : "\n" + indent);
        // Each line break inside a help text is followed by the indent, so the table holds plain
        // breaks and no padding.
        for (const char c : option.help) out << c << (c == '\n' ? indent : "");
        out << "\n";
    }
}

void PrintVersion(std::ostream& out) {
    out << "Ostrel " << ProgramVersionText() << "\n"
        << "Licensed under the Apache License 2.0\n";
}

void PrintSystemInformation(std::ostream& out) {
    for (const std::string& line : SystemInformationLines()) out << line << "\n";
}

void PrintCandidateNames(std::ostream& out) {
    for (const Candidate& candidate : Candidates()) out << candidate.name << "\n";
}

// Runs one information option; its exit code.
int RunInformationOption(const LongOption& option, std::ostream& out, std::ostream& err) {
    try {
        option.print(out);
    } catch (const std::exception& error) {
        err << kProgram << ": " << EscapedText(error.what()) << "\n";
        return 1;
    }
    // A closed or full output must not pass for a printed one.
    errno = 0;
    // Buffered output may meet its write error only here, so the stream is tested after the flush;
    // errno was cleared so that an older error is not blamed.
    out.flush();
    if (!out) {
        // Copied before anything is written to err, since that output may change errno. Zero means
        // that no cause is known, and the message then ends without one.
        const int error = errno;
        err << kProgram << ": cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

std::span<const LongOption> LongOptions() {
    return kLongOptions;
}

bool CommandLine::Has(std::string_view name) const {
    return std::ranges::any_of(options, [&](const Given& given) { return given.name == name; });
}

std::vector<std::string> CommandLine::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const Given& given : options)
        if (given.name == name) values.push_back(given.value);
    return values;
}

std::vector<CommandLine::Given> CommandLine::Occurrences(std::string_view name) const {
    std::vector<Given> found;
    for (const Given& given : options)
        if (given.name == name) found.push_back(given);
    return found;
}

std::optional<std::string> CommandLine::Value(std::string_view name) const {
    // Searching from the back makes the last one win: "--jobs 2 --jobs 4" yields "4". An option
    // that takes no value yields an empty string when given, not nullopt.
    const auto last = std::ranges::find(options.rbegin(), options.rend(), name, &Given::name);
    if (last == options.rend()) return std::nullopt;
    return last->value;
}

// One pass over the arguments. Bad input does not stop it but lands in problems or unknown for the
// caller to act on. The stored names view the text of the option table, not of the arguments, so
// the table's text must outlive the result while the arguments need not.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments,
                            std::span<const LongOption> options) {
    CommandLine commandLine;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "--" is swallowed. From then on the long options are no longer looked up,
        // so a "--help" after it is not taken as an option.
        if (!optionsEnded && argument == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.starts_with("--")) {
            const size_t equals = argument.find('=');
            // Without "=" find returns npos and substr keeps the whole argument. Only the first
            // "=" splits, so "--csv=a=b.csv" is --csv with the value "a=b.csv".
            const std::string_view name = std::string_view(argument).substr(0, equals);
            const LongOption* option = FindOption(options, name);
            // "--help=x" is no form of --help.
            if (option != nullptr && option->value.empty() && equals != std::string::npos)
                option = nullptr;
            if (option != nullptr) {
                if (option->value.empty()) {
                    commandLine.options.push_back({option->name, {}});
                } else if (equals != std::string::npos) {
                    // "--csv=" counts as given with an empty value, and a joined value may itself
                    // start with "--".
                    commandLine.options.push_back(
                        {option->name, argument.substr(equals + 1), true});
                } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                    // The increment consumes the value, so the loop does not read it again as an
                    // argument. Only a leading "--" keeps the next argument from being a value:
                    // "--mix -B" takes "-B" as the value of --mix.
                    commandLine.options.push_back({option->name, arguments[++i]});
                } else {
                    // Here i stays put, so in "--json --validate" the second argument is still
                    // read as an option of its own after the problem is noted.
                    commandLine.problems.push_back("option '" + std::string(name) + "' needs " +
                                                   std::string(option->value));
                }
                continue;
            }
        }
        // Unknown long options arrive here with their "=value" still attached. Batch switches are
        // tested even after "--", and they are left out without being stored, as CommandLine has
        // no place for them.
        if (!IsBatchSwitch(argument)) commandLine.unknown.push_back(argument);
    }
    return commandLine;
}

void WarnUnknownArguments(const std::vector<std::string>& unknown, std::ostream& err) {
    for (const std::string& argument : unknown)
        err << kProgram << ": ignoring unknown argument '" << EscapedText(argument) << "'\n";
}

std::optional<int> RunInformationOptions(const CommandLine& commandLine, std::ostream& out,
                                         std::ostream& err, bool librariesLoaded) {
    for (const CommandLine::Given& given : commandLine.options) {
        const LongOption* option = FindOption(LongOptions(), given.name);
        // The names may come from another table passed to ReadCommandLine, so one can be missing
        // from the program's own table; it is then skipped.
        if (option == nullptr || option->print == nullptr) continue;
        // With "--list-candidates --version" and librariesLoaded false, the first option is passed
        // over and the version is printed. Its exit code is returned at once, so at most one
        // option prints in a call.
        if (option->afterLibraries != librariesLoaded) continue;
        WarnUnknownArguments(commandLine.unknown, err);
        return RunInformationOption(*option, out, err);
    }
    return std::nullopt;
}

}  // namespace ostrel

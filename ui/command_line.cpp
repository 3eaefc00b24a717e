#include "ui/command_line.h"

#include <exception>
#include <string_view>

#include "sysinfo/environment.h"
#include "sysinfo/system_report.h"

namespace ostrel {

namespace {

constexpr std::string_view kProgram = "ostrel";
constexpr std::string_view kCandidatesOption = "--candidates";
constexpr std::string_view kCandidatesPrefix = "--candidates=";

void PrintHelp(std::ostream& out) {
    out << "Usage: " << kProgram << " [-C] [-B | -V] [--candidates FILE.so[,FILE.so...]]\n"
        << "       " << kProgram << " --sysinfo | --help | --version\n"
        << "A test bench for memory-move routines: validates and benchmarks each candidate.\n"
        << "Without arguments the main window opens.\n"
        << "\n"
        << "Batch switches (\"-\" or \"/\", any letter case):\n"
        << "  -C         delete the validation and benchmark log files first\n"
        << "  -B         run Bench All, then exit\n"
        << "  -V         run Validate all, then exit (ignored with -B)\n"
        << "\n"
        << "Options:\n"
        << "  --candidates FILE.so[,FILE.so...]\n"
        << "             load candidate libraries; their candidates follow the built-in\n"
        << "             ones (without it: OSTREL_CANDIDATES, a colon-separated list)\n"
        << "  --sysinfo  print the processor and system information and exit\n"
        << "  --help     print this help and exit\n"
        << "  --version  print the program version and exit\n";
}

}  // namespace

std::optional<int> RunInformationOptions(int argc, char** argv, std::ostream& out,
                                         std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return std::nullopt;
        if (!argument.starts_with("--")) continue;
        if (argument.starts_with(kCandidatesPrefix)) continue;
        if (argument == kCandidatesOption) {
            if (++i == argc) {
                err << kProgram << ": option '" << argument << "' needs a list of files\n";
                return 2;
            }
            continue;
        }
        if (argument == "--help") {
            PrintHelp(out);
            return 0;
        }
        if (argument == "--version") {
            out << "Ostrel " << ProgramVersionText() << "\n";
            return 0;
        }
        if (argument == "--sysinfo") {
            try {
                for (const std::string& line : SystemInformationLines()) out << line << "\n";
            } catch (const std::exception& error) {
                err << kProgram << ": " << error.what() << "\n";
                return 1;
            }
            return 0;
        }
        err << kProgram << ": unrecognized option '" << argument << "'\n"
            << "Try '" << kProgram << " --help' for more information.\n";
        return 2;
    }
    return std::nullopt;
}

std::vector<std::string> TakeCandidatesOptions(std::vector<std::string>& parameters) {
    std::vector<std::string> values;
    std::vector<std::string> rest;
    bool optionsEnded = false;  // by a lone "--"
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& parameter = parameters[i];
        optionsEnded = optionsEnded || parameter == "--";
        if (!optionsEnded && parameter.starts_with(kCandidatesPrefix)) {
            values.push_back(parameter.substr(kCandidatesPrefix.size()));
        } else if (!optionsEnded && parameter == kCandidatesOption && i + 1 < parameters.size()) {
            values.push_back(parameters[++i]);
        } else {
            rest.push_back(parameter);
        }
    }
    parameters = std::move(rest);
    return values;
}

}  // namespace ostrel

#include "ui/command_line.h"

#include <exception>
#include <string_view>

#include "sysinfo/environment.h"
#include "sysinfo/system_report.h"

namespace ostrel {

namespace {

constexpr std::string_view kProgram = "ostrel";

void PrintHelp(std::ostream& out) {
    out << "Usage: " << kProgram << " [-C] [-B | -V]\n"
        << "       " << kProgram << " --validate [NAME...] [--jobs N] [--json FILE] [--csv FILE]\n"
        << "       " << kProgram << " --bench [NAME...] [--repetitions N] [--json FILE] [--csv FILE]\n"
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
        << "  --validate validate the named candidates (all when none) on N threads\n"
        << "             (default: one per allowed processor), without a window\n"
        << "  --bench    benchmark the named candidates (all when none), each N times,\n"
        << "             without a window\n"
        << "  --json, --csv  also write the results as data to FILE\n"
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

}  // namespace ostrel

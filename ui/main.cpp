#include <stdlib.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "app/candidate_library.h"
#include "app/startup.h"
#include "cli/compare_command.h"
#include "cli/headless_command.h"
#include "ui/command_line.h"
#include "ui/comparison_plot.h"
#include "ui/size_plot.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    ostrel::StartProgram();
    if (argc > 1 && std::string_view(argv[1]) == "--compare")
        return ostrel::RunCompareCommand({argv + 2, argv + argc}, std::cout, std::cerr,
                                         ostrel::PlotComparisonPng, ostrel::PlotSizesPng);
    const ostrel::CommandLine commandLine =
        ostrel::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine.problems.empty()) {
        for (const std::string& problem : commandLine.problems)
            std::cerr << "ostrel: " << problem << "\n";
        std::cerr << "Try 'ostrel --help' for more information.\n";
        return 2;
    }
    if (const auto exitCode = ostrel::RunInformationOptions(commandLine, std::cout, std::cerr))
        return *exitCode;
    // The candidate libraries join the registry before anything reads it.
    const std::vector<std::string> loadErrors = ostrel::LoadCandidateLibraries(
        ostrel::CandidateLibraryFiles(commandLine.Values("--candidates"), getenv("OSTREL_CANDIDATES")));
    for (const std::string& error : loadErrors) std::cerr << "ostrel: " << error << "\n";
    if (const auto exitCode = ostrel::RunInformationOptions(commandLine, std::cout, std::cerr, true))
        return *exitCode;
    if (const auto exitCode = ostrel::RunHeadlessCommand(argc, argv, std::cout, std::cerr))
        return *exitCode;
    // --jobs beside the window: the workers of its validations (ostrel -V --jobs 4).
    int validationWorkers = 0;
    if (const auto jobs = commandLine.Value("--jobs")) {
        try {
            validationWorkers = ostrel::JobsValue(*jobs);
        } catch (const std::invalid_argument& error) {
            std::cerr << "ostrel: " << error.what() << "\nTry 'ostrel --help' for more information.\n";
            return 2;
        }
    }
    try {
        return ostrel::RunWindows(argc, argv, loadErrors, validationWorkers);
    } catch (const std::exception& error) {
        std::cerr << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

// SPDX-License-Identifier: Apache-2.0
#include <stdlib.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "app/candidate_library.h"
#include "app/startup.h"
#include "cli/compare_command.h"
#include "cli/headless_command.h"
#include "cli/rank_command.h"
#include "cli/scaling_command.h"
#include "cli/standard_streams.h"
#include "platform/escaped_text.h"
#include "ui/command_line.h"
#include "ui/comparison_plot.h"
#include "ui/scaling_plot.h"
#include "ui/size_plot.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    ostrel::StartProgram();
    ostrel::KeepStandardOutputErrors();
    if (argc > 1 && std::string_view(argv[1]) == "--compare")
        return ostrel::ExitCodeAfterFlushing(
            ostrel::RunCompareCommand({argv + 2, argv + argc}, std::cout, std::cerr,
                                      ostrel::PlotComparisonPng, ostrel::PlotSizesPng));
    if (argc > 1 && std::string_view(argv[1]) == "--rank")
        return ostrel::ExitCodeAfterFlushing(
            ostrel::RunRankCommand({argv + 2, argv + argc}, std::cout, std::cerr));
    const ostrel::CommandLine commandLine =
        ostrel::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine.problems.empty()) {
        for (const std::string& problem : commandLine.problems)
            std::cerr << "ostrel: " << ostrel::EscapedText(problem) << "\n";
        std::cerr << "Try 'ostrel --help' for more information.\n";
        return 2;
    }
    if (const auto exitCode = ostrel::RunInformationOptions(commandLine, std::cout, std::cerr))
        return *exitCode;
    // The candidate libraries join the registry before anything reads it.
    std::vector<ostrel::CandidatesOption> libraries;
    for (const auto& given : commandLine.Occurrences("--candidates"))
        libraries.push_back({given.value, given.joined});
    const std::vector<std::string> loadErrors =
        ostrel::LoadCandidateLibraries(ostrel::CandidateLibraryFiles(libraries, getenv("OSTREL_CANDIDATES")))
            .All();
    for (const std::string& error : loadErrors)
        std::cerr << "ostrel: " << ostrel::EscapedText(error) << "\n";
    if (const auto exitCode = ostrel::RunInformationOptions(commandLine, std::cout, std::cerr, true))
        return *exitCode;
    if (const auto exitCode = ostrel::RunScalingCommand(argc, argv, std::cout, std::cerr,
                                                        ostrel::ProgressLine::Standard(),
                                                        ostrel::PlotScalingPng))
        return ostrel::ExitCodeAfterFlushing(*exitCode);
    if (const auto exitCode = ostrel::RunHeadlessCommand(argc, argv, std::cout, std::cerr))
        return ostrel::ExitCodeAfterFlushing(*exitCode);
    // --jobs beside the window: the workers of its validations (ostrel -V --jobs 4).
    int validationWorkers = 0;
    if (const auto jobs = commandLine.Value("--jobs")) {
        try {
            validationWorkers = ostrel::JobsValue(*jobs);
        } catch (const std::invalid_argument& error) {
            std::cerr << "ostrel: " << ostrel::EscapedText(error.what()) << "\nTry 'ostrel --help' for more information.\n";
            return 2;
        }
    }
    try {
        return ostrel::RunWindows(argc, argv, loadErrors, validationWorkers);
    } catch (const std::exception& error) {
        std::cerr << "ostrel: " << ostrel::EscapedText(error.what()) << "\n";
        return 1;
    }
}

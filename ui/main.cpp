// SPDX-License-Identifier: Apache-2.0
#include <stdlib.h>

#include <exception>
#include <iostream>
#include <optional>

#include "app/candidate_library.h"
#include "app/startup.h"
#include "cli/command_line.h"
#include "cli/compare_command.h"
#include "cli/headless_command.h"
#include "cli/information.h"
#include "cli/interruption.h"
#include "cli/placement_command.h"
#include "cli/rank_command.h"
#include "cli/scaling_command.h"
#include "cli/standard_streams.h"
#include "cli/winners_command.h"
#include "platform/data_folder.h"
#include "platform/escaped_text.h"
#include "ui/batch_switches.h"
#include "ui/comparison_plot.h"
#include "ui/placement_plot.h"
#include "ui/scaling_plot.h"
#include "ui/size_plot.h"
#include "ui/windows.h"

// Reads the command line, starts the program and hands over to one command or to the window,
// returning its exit code. The order of the tests matters: rank, winners, compare and plain
// information return before candidate libraries are loaded here, while the candidate list,
// scaling, placement and the other headless commands run once the libraries and any composed move
// are in. The window comes last.
int main(int argc, char** argv) {
    using ostrel::Command;
    ostrel::CommandLine line;
    try {
        line = ostrel::ReadCommandLine({argv + 1, argv + argc});
    } catch (const ostrel::UsageError& error) {
        return ostrel::ReportUsageError(error, error.command, std::cerr);
    }
    // Every run that ends by itself stops at its next safe point on SIGINT or SIGTERM,
    // from before the start-up's measurements on; the window in use ends as it always has.
    std::optional<ostrel::InterruptionScope> interruptible;
    // A window run whose batch switches end the program counts as ending by itself, so it gets the
    // scope too. The optional keeps the scope alive until main returns.
    if (line.command != Command::Window || ostrel::ReadBatchSwitches({argv + 1, argv + argc}).EndsProgram())
        interruptible.emplace();
    ostrel::StartProgram();
    ostrel::KeepStandardOutputErrors();
    if (line.command == Command::Rank)
        return ostrel::ExitCodeAfterFlushing(ostrel::RunRankCommand(line, std::cout, std::cerr));
    // When help is asked for, Winners and Compare skip their own branches and go on to the tests
    // below.
    if (line.command == Command::Winners && !line.help)
        return ostrel::ExitCodeAfterFlushing(ostrel::RunWinnersCommand(line, std::cout, std::cerr));
    if (line.command == Command::Compare && !line.help)
        return ostrel::ExitCodeAfterFlushing(ostrel::RunCompareCommand(
            line, std::cout, std::cerr, ostrel::PlotComparisonPng, ostrel::PlotSizesPng));
    // The candidate list is information too, but it has to wait until the libraries are loaded.
    if (ostrel::IsInformation(line) && line.command != Command::ListCandidates)
        return ostrel::RunInformation(line, std::cout, std::cerr, ostrel::DataFolder());

    // The candidate libraries join the registry before anything reads it.
    std::vector<ostrel::CandidatesOption> libraries;
    for (const auto& given : line.Occurrences("--candidates")) libraries.push_back({given.value, given.joined});
    const std::vector<std::string> loadErrors =
        ostrel::LoadCandidateLibraries(ostrel::CandidateLibraryFiles(libraries, getenv("OSTREL_CANDIDATES")))
            .All();
    // A library that fails to load does not end the run: its error is printed here, and the window
    // is given the same list.
    for (const std::string& error : loadErrors) std::cerr << "ostrel: " << ostrel::EscapedText(error) << "\n";
    // Move_Composed after them, as its winners may be theirs.
    if (const auto composed = line.Value("--compose"))
        if (const int exitCode = ostrel::ComposeMove(*composed, std::cerr); exitCode != 0) return exitCode;
    if (line.command == Command::ListCandidates)
        return ostrel::RunInformation(line, std::cout, std::cerr, ostrel::DataFolder());
    if (line.command == Command::Scaling)
        return ostrel::ExitCodeAfterFlushing(ostrel::RunScalingCommand(
            line, std::cout, std::cerr, ostrel::ProgressLine::Standard(), ostrel::PlotScalingPng));
    if (line.command == Command::Placement)
        return ostrel::ExitCodeAfterFlushing(ostrel::RunPlacementCommand(
            line, std::cout, std::cerr, ostrel::ProgressLine::Standard(), ostrel::PlotPlacementPng));
    // Whatever is not the window and was not handled above runs headless.
    if (line.command != Command::Window)
        return ostrel::ExitCodeAfterFlushing(ostrel::RunHeadlessCommand(line, std::cout, std::cerr));
    // --jobs beside the window: the workers of its validations (ostrel -V --jobs 4).
    const int validationWorkers = line.Has("--jobs") ? std::stoi(*line.Value("--jobs")) : 0;
    try {
        const int exitCode = ostrel::RunWindows(argc, argv, loadErrors, validationWorkers);
        // A signal outranks the window's own result, so the caller learns of the interruption even
        // if the window returned 0.
        return ostrel::InterruptingSignal() != 0 ? ostrel::InterruptedExitCode() : exitCode;
    } catch (const std::exception& error) {
        // A standard exception that leaves the window code ends in a message and exit code 1
        // instead of terminating the process.
        std::cerr << "ostrel: " << ostrel::EscapedText(error.what()) << "\n";
        return 1;
    }
}

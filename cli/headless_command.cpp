// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_command.h"

#include <exception>
#include <string>
#include <vector>

#include "app/startup.h"
#include "benchmark/sort_setting.h"
#include "cli/candidate_selection.h"
#include "cli/headless_bench.h"
#include "cli/headless_options.h"
#include "cli/headless_validate.h"
#include "cli/headless_workloads.h"
#include "cli/output_files.h"
#include "platform/data_folder.h"
#include "platform/escaped_text.h"

namespace ostrel {

namespace {

// Turns a command line into one validation, benchmark or workload run and its exit code. The
// argc/argv overload parses the arguments and hands back nothing for other commands. The overload
// it calls copies the values into HeadlessOptions, checks the candidate names and the output
// paths, and only then starts the command. Exceptions end here as exit codes: 2 for an unknown
// candidate, 1 for other failures, and what ReportUsageError returns for a bad line.
HeadlessOptions OptionsOf(const CommandLine& line) {
    HeadlessOptions options;
    options.names = line.arguments;
    // The values are checked as the line was read.
    if (const auto jobs = line.Value("--jobs")) options.jobs = std::stoi(*jobs);
    if (const auto repetitions = line.Value("--repetitions")) options.repetitions = std::stoi(*repetitions);
    options.jsonPath = line.Value("--json").value_or("");
    options.csvPath = line.Value("--csv").value_or("");
    options.htmlPath = line.Value("--html").value_or("");
    options.mixes = line.Items("--mix");
    options.mixFiles = line.Items("--mix-file");
    options.levels = line.Items("--level");
    if (const auto seed = line.Value("--seed")) options.seed = std::stoull(*seed);
    return options;
}

}  // namespace

int RunHeadlessCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    try {
        const HeadlessOptions options = OptionsOf(line);
        // The result is dropped, as each command selects again from the same names; the call is
        // made for its exception.
        SelectCandidates(options.names);  // an unknown name ends here, before any work
        AppState state = HostAppState();
        // No output may take the place of a log, an input or another output.
        CheckOutputs(DataOutputs(line), KeptFiles(line, state));
        ProgressLine& progress = ProgressLine::Standard();
        if (line.command == Command::Validate) return ValidateCommand(options, state, out, err, progress);
        if (line.command == Command::Workloads)
            return WorkloadsCommand(options, state, out, err, progress, DataFolder());
        // Reached for every command but the two tested above, so a direct caller must pass one of
        // the three run commands. The sort setting is read for the benchmark alone.
        return BenchCommand(options, state, out, err, progress, ReadSortReportBy(OptionsFileName));
    } catch (const UsageError& error) {
        return ReportUsageError(error, line.command, err);
    } catch (const UnknownCandidate& unknown) {
        err << "ostrel: " << EscapedText(UnknownCandidateText(unknown)) << "\n";
        return 2;
    } catch (const std::exception& error) {
        err << "ostrel: " << EscapedText(error.what()) << "\n";
        return 1;
    }
}

std::optional<int> RunHeadlessCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CommandLine line;
    try {
        line = ReadCommandLine({argv + 1, argv + argc});
    } catch (const UsageError& error) {
        // The command is taken from the exception, because line is still unassigned when
        // ReadCommandLine throws. A malformed line therefore ends here whichever command it names.
        return ReportUsageError(error, error.command, err);
    }
    if (line.command != Command::Validate && line.command != Command::Bench &&
        line.command != Command::Workloads)
        return std::nullopt;
    return RunHeadlessCommand(line, out, err);
}

}  // namespace ostrel

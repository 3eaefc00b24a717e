// SPDX-License-Identifier: Apache-2.0
#include "cli/rank_command.h"

#include <optional>

#include "app/startup.h"
#include "cli/output_files.h"
#include "platform/escaped_text.h"
#include "report/rank_figures.h"
#include "report/ranking_output.h"

namespace ostrel {

namespace {

// Ranks candidates from result files and prints the rankings, with optional CSV and JSON copies.
// Both entry points meet in the overload that takes a read CommandLine: it answers help, validates
// the options, reads the files, ranks and writes. Problems in the input files are reported but
// stop the command only when nothing is left to rank.
constexpr const char* kUsage =
    "Usage: ostrel --rank FILE... [--csv FILE] [--json FILE]\n"
    "Ranks the candidates of workload results, benchmark results or logs (one or more runs)\n"
    "per level and over all levels by majority judgment: each mix (or sub-benchmark)\n"
    "grades the candidates by their figure between the worst and the best of them, and\n"
    "the median grade decides; the geometric mean of the figures stands beside it, and\n"
    "where the two orders differ is said. With several runs, a candidate whose interval\n"
    "overlaps the next one's is marked = (tied).\n"
    "\n"
    "  --csv FILE   also write the rankings as CSV, a row per level and candidate\n"
    "  --json FILE  also write them as JSON\n";

struct RankOptions {
    std::vector<std::string> files;
    std::optional<std::string> csv, json;
};

// The values are checked as the line was read.
RankOptions OptionsOf(const CommandLine& line) {
    RankOptions options{line.arguments, line.Value("--csv"), line.Value("--json")};
    // Thrown ahead of the output check, so a line without files is told about that first.
    if (options.files.empty()) throw UsageError{"--rank needs at least one file"};
    CheckOutputs(DataOutputs(line), KeptFiles(line, HostAppState()));
    return options;
}

}  // namespace

int RunRankCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // The option is put back in front so that ReadCommandLine sees a whole line. Its usage errors
    // need this handler, since they arise before the other overload is entered.
    std::vector<std::string> line{"--rank"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    try {
        return RunRankCommand(ReadCommandLine(line), out, err);
    } catch (const UsageError& error) {
        return ReportUsageError(error, Command::Rank, err);
    }
}

int RunRankCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // Answered before OptionsOf, which would refuse a help request that names no file.
    if (line.help) {
        out << kUsage;
        return 0;
    }
    RankOptions options;
    try {
        options = OptionsOf(line);
    } catch (const UsageError& error) {
        return ReportUsageError(error, Command::Rank, err);
    }
    std::vector<Diagnostic> diagnostics;
    const RankInputs inputs = ReadRankFiles(options.files, diagnostics);
    for (const Diagnostic& diagnostic : diagnostics) err << DiagnosticText(diagnostic) << "\n";
    // Failures alone are enough to go on: they are passed to RankCandidates beside the figures.
    if (inputs.figures.empty() && inputs.failures.empty()) {
        err << "ostrel: no file holds figures to rank\n";
        return 1;
    }
    const std::vector<Ranking> rankings = RankCandidates(inputs.figures, inputs.failures);
    for (const std::string& text : RankingTextLines(rankings)) out << text << "\n";
    bool written = true;
    // Both files are attempted, since WriteOutput is called before written is looked at; one
    // failure is enough for exit code 1.
    if (options.csv)
        written = WriteOutput(*options.csv, CrLfText(RankingCsvLines(rankings)), out, err) && written;
    if (options.json)
        written = WriteOutput(*options.json, WithCrLf(RankingJsonText(rankings)), out, err) && written;
    return written ? 0 : 1;
}

}  // namespace ostrel

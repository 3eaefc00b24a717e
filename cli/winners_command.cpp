// SPDX-License-Identifier: Apache-2.0
#include "cli/winners_command.h"

#include <optional>

#include "app/composed_move.h"
#include "app/startup.h"
#include "cli/output_files.h"
#include "platform/escaped_text.h"
#include "report/run_files.h"
#include "report/size_winners.h"

namespace ostrel {

namespace {

// The winners of the files' size figures; nothing after telling err that none holds any.
std::optional<SizeWinners> ReadWinners(const std::vector<std::string>& files, std::ostream& err,
                                       const std::vector<std::string>& leftOut = {}) {
    std::vector<Diagnostic> diagnostics;
    const std::vector<Run> runs = ReadRunFiles(files, diagnostics);
    // Printed before the result is judged, so the reasons for unread files stand above the message
    // that no figure was found.
    for (const Diagnostic& diagnostic : diagnostics) err << DiagnosticText(diagnostic) << "\n";
    SizeWinners winners = FindSizeWinners(runs, leftOut);
    // No class means nothing to show or compose. Both callers turn the empty optional into exit
    // code 1 without a further message, as err has been told here.
    if (winners.classes.empty()) {
        err << "ostrel: no figure at a size in " << EscapedText(files.size() == 1 ? files.front() : "the files")
            << " (JSON results of --bench hold them; logs only the sums)\n";
        return std::nullopt;
    }
    return winners;
}

}  // namespace

int RunWinnersCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.arguments.empty()) return ReportUsageError({"--winners needs at least one file"}, line.command, err);
    const auto csv = line.Value("--csv"), json = line.Value("--json");
    // The clash comes back as a value, not as an exception, and is checked before any input is
    // read.
    if (const auto clash = OutputClash(DataOutputs(line), KeptFiles(line, HostAppState())))
        return ReportUsageError({*clash}, line.command, err);

    const auto winners = ReadWinners(line.arguments, err);
    if (!winners) return 1;
    for (const std::string& text : WinnerTextLines(*winners)) out << text << "\n";
    bool written = true;
    // The CSV and JSON writes are independent: each runs whatever became of the other, and either
    // failure gives exit code 1.
    if (csv) written = WriteOutput(*csv, CrLfText(WinnerCsvLines(*winners)), out, err) && written;
    if (json) written = WriteOutput(*json, WithCrLf(WinnerJsonText(*winners)), out, err) && written;
    return written ? 0 : 1;
}

int ComposeMove(const std::string& file, std::ostream& err) {
    // A composed move of an earlier run is no winner of its own: it would call itself.
    const auto winners = ReadWinners({file}, err, {std::string(kComposedMoveName)});
    if (!winners) return 1;
    std::vector<ComposedClass> classes;
    // Each class is reduced to its last count and its winner, in the order FindSizeWinners gave
    // them; the figures themselves are not passed on.
    for (const WinnerClass& winnerClass : winners->classes) classes.push_back({winnerClass.lastCount, winnerClass.winner});
    try {
        // Must succeed before the table is shown, so that err never announces a composed move that
        // was refused.
        AddComposedMove(classes);
    } catch (const ComposeError& error) {
        err << "ostrel: --compose " << EscapedText(file) << ": " << EscapedText(error.what()) << "\n";
        return 2;
    }
    err << kComposedMoveName << ", composed of the winners in " << EscapedText(file) << ":\n";
    for (const std::string& text : WinnerTextLines(*winners)) err << text << "\n";
    return 0;
}

}  // namespace ostrel

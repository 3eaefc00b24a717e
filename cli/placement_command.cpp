// SPDX-License-Identifier: Apache-2.0
#include "cli/placement_command.h"

#include <algorithm>
#include <set>

#include "app/registry.h"
#include "app/startup.h"
#include "cli/candidate_selection.h"
#include "cli/interruption.h"
#include "cli/output_files.h"
#include "platform/escaped_text.h"
#include "report/host_context.h"
#include "report/placement_output.h"

namespace ostrel {

// Runs the placement measurement from the command line to the exit code. It turns the options into
// sizes, limits and candidates, checks the output paths, and only then hands RunPlacement two
// callbacks: one feeds the progress line, the other reports a pending signal. A finished run
// prints its table first, then writes the data files and the chart, each attempted even when an
// earlier one failed. An interruption decides the exit code over any other result, and exceptions
// thrown on the way become 2 or 1 in the handlers at the end.
int RunPlacementCommand(const CommandLine& line, std::ostream& out, std::ostream& err, ProgressLine& progress,
                        PlacementPlotter plot) {
    try {
        // The values are checked as the line was read.
        std::set<int32_t> sizes;
        // The set sorts the sizes and drops repeats: "64,16,64" runs as 16, 64. An empty set
        // selects kDefaultSizes below.
        for (const std::string& item : line.Items("--sizes")) sizes.insert(std::stoi(item));
        placement::PlacementLimits limits;
        if (const auto duration = line.Value("--duration")) limits.pointTime = std::chrono::milliseconds(std::stoi(*duration));
        const std::string jsonPath = line.Value("--json").value_or("");
        const std::string csvPath = line.Value("--csv").value_or("");
        const std::string plotPath = line.Value("--plot").value_or("");
        std::vector<placement::PlacementCandidate> candidates;
        for (const int index : SelectCandidates(line.arguments))
            candidates.push_back({CandidateName(index), Candidates()[static_cast<size_t>(index)].routine});
        // Comes before the run, so that a refused output path costs no measuring time.
        CheckOutputs(DataOutputs(line), KeptFiles(line, HostAppState()));
        report::RunContext context;
        if (!jsonPath.empty()) context = report::HostRunContext(HostAppState().Environment);

        // Lives to the end of the try block, so a signal during the writes below can still be seen
        // by the last check.
        const InterruptionScope interruptible;
        const placement::PlacementReport report = placement::RunPlacement(
            sizes.empty() ? placement::kDefaultSizes : std::vector<int32_t>(sizes.begin(), sizes.end()), candidates,
            BenchTools{}, limits,
            [&](const std::string& text, int64_t done, int64_t total) {
                // An empty text leaves the previous progress line standing. Otherwise done counts
                // finished steps, so done 0 of 12 shows as (1/12).
                if (text.empty()) return;
                progress.Show("Placement " + EscapedText(text) + " (" + std::to_string(done + 1) + "/" +
                              std::to_string(total) + ")");
            },
            [] { return InterruptingSignal() != 0; });
        if (InterruptingSignal() != 0) {
            // Between two points: no table of a part of the run, no data file.
            progress.EndLine();
            return InterruptedExitCode();
        }
        progress.Finish();
        out << report::PlacementText(report);
        out.flush();

        bool written = true;
        // WriteOutput stands left of && so that it runs even when written is already false; the
        // other order would skip the remaining files after one failure.
        if (!jsonPath.empty()) written = WriteOutput(jsonPath, report::PlacementJson(report, context), out, err) && written;
        if (!csvPath.empty()) written = WriteOutput(csvPath, report::PlacementCsv(report), out, err) && written;
        if (!plotPath.empty()) {
            const std::string problem = plot != nullptr ? plot(report, plotPath) : "no chart in this program";
            if (!problem.empty()) {
                err << "ostrel: " << EscapedText(problem) << "\n";
                written = false;
            }
        }
        const bool failed = std::ranges::any_of(report.results, &placement::PlacementResult::failed);
        // Asked again because a signal may have come after the table was printed; it then
        // overrides both a failed move and a failed write.
        if (InterruptingSignal() != 0) return InterruptedExitCode();
        return !failed && written ? 0 : 1;
    } catch (const UsageError& error) {
        return ReportUsageError(error, Command::Placement, err);
    } catch (const UnknownCandidate& unknown) {
        err << "ostrel: " << EscapedText(UnknownCandidateText(unknown)) << "\n";
        return 2;
    } catch (const std::exception& error) {
        err << "ostrel: " << EscapedText(error.what()) << "\n";
        return 1;
    }
}

}  // namespace ostrel

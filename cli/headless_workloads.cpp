// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_workloads.h"

#include <algorithm>
#include <exception>

#include "app/registry.h"
#include "app/run_log.h"
#include "cli/candidate_selection.h"
#include "cli/console_view.h"
#include "cli/data_files.h"
#include "cli/interruption.h"
#include "cli/mix_choice.h"
#include "platform/escaped_text.h"
#include "report/host_context.h"
#include "report/workload_text.h"

namespace ostrel {

namespace {

// Runs the chosen candidates over size mixes at working-set levels and reports the results.
// WorkloadsCommand first settles the plan (mixes, levels, seed, repetitions), so a refused name
// returns 2 before anything is printed on out. RunWorkloads then does the measuring and calls back
// for progress and interruption. Its results feed the table, the log block and the data files in
// turn. Refused carries the message for an unknown level from ChosenLevels to the command.
struct Refused {
    std::string message;
};

// Picks by walking levels, so the result keeps their order and a name given twice counts once:
// with L1, L2, LLC and DRAM on offer, asking for DRAM, L1, DRAM gives L1, DRAM.
std::vector<workload::Level> ChosenLevels(const HeadlessOptions& options,
                                          const std::vector<workload::Level>& levels) {
    if (options.levels.empty()) return levels;
    std::vector<workload::Level> chosen;
    for (const workload::Level& level : levels)
        if (std::find(options.levels.begin(), options.levels.end(), level.name) != options.levels.end())
            chosen.push_back(level);
    // The loop above passes over names that match nothing, so they are looked for here: L1
    // together with L9 has chosen L1 by now, and L9 then throws.
    for (const std::string& name : options.levels)
        if (std::none_of(levels.begin(), levels.end(),
                         [&](const workload::Level& level) { return level.name == name; }))
            throw Refused{"unknown level '" + EscapedText(name) + "'; the levels are L1, L2, LLC and DRAM"};
    return chosen;
}

}  // namespace

int WorkloadsCommand(const HeadlessOptions& options, AppState& state, std::ostream& out,
                     std::ostream& err, ProgressLine& progress, const std::string& dataFolder,
                     BenchTools tools, const workload::WorkloadLimits& limits,
                     std::vector<workload::Level> levels) {
    const std::vector<int> indices = SelectCandidates(options.names);
    workload::WorkloadPlan plan;
    try {
        plan.mixes = ChosenMixes(options.mixes, options.mixFiles, true, dataFolder, err);
        plan.levels = ChosenLevels(options, levels);
    } catch (const MixRefused& refused) {
        err << "ostrel: " << refused.message << "\n";
        return 2;
    } catch (const Refused& refused) {
        err << "ostrel: " << refused.message << "\n";
        return 2;
    }
    // An empty list can come back without a refusal; it counts as a failure (1), not as a usage
    // error (2).
    if (plan.mixes.empty()) {
        err << "ostrel: no mix could be read\n";
        return 1;
    }
    plan.seed = options.seed;
    // Zero or a negative count becomes one run.
    plan.repetitions = std::max(options.repetitions, 1);

    std::string levelTexts;
    for (const workload::Level& level : plan.levels)
        levelTexts += (levelTexts.empty() ? "" : ", ") + level.name + " " + report::SizeText(level.bytes);
    out << "Workloads: seed " << plan.seed << "; " << plan.mixes.size()
        << (plan.mixes.size() == 1 ? " mix" : " mixes") << "; levels "
        << levelTexts << "\n";
    // Shows the heading before the measurements start, which may take long.
    out.flush();

    std::vector<workload::WorkloadCandidate> candidates;
    for (const int index : indices)
        candidates.push_back({CandidateName(index), Candidates()[static_cast<size_t>(index)].routine});
    report::RunData data;
    if (!options.jsonPath.empty() || !options.csvPath.empty() || !options.htmlPath.empty())
        data.context = report::HostRunContext(state.Environment);
    data.workloadSeed = plan.seed;
    // Must outlive the try block: its destructor clears the signal that InterruptedExitCode and
    // the check after the data files read.
    const InterruptionScope interruptible;
    try {
        // The results are assigned only when RunWorkloads returns, so a cancelled run leaves no
        // partial table behind.
        data.workloads = workload::RunWorkloads(
            plan, candidates, tools, limits, [&](const std::string& text, int64_t done, int64_t total) {
                // Between two measurements: the safe point.
                EndRunIfInterrupted();
                // done counts from zero, so the first of 12 measurements shows as (1/12). A call
                // with empty text shows nothing but has still checked for a signal.
                if (!text.empty())
                    progress.Show(text + " (" + std::to_string(done + 1) + "/" + std::to_string(total) + ")");
            });
    } catch (const RunCancelled&) {
        // The lines so far stay printed; an unfinished run writes no log block and no data.
        progress.EndLine();
        return InterruptedExitCode();
    }
    progress.Finish();

    out << "\n";
    for (const std::string& line : report::WorkloadTableLines(data.workloads)) out << line << "\n";
    out.flush();

    bool written = true;
    try {
        // Serves as a buffer only: AppendLogBlock takes its lines from a view, and one without a
        // progress line displays nothing.
        ConsoleView log;
        for (const std::string& line : report::WorkloadLogLines(data.workloads, plan.seed))
            log.AddReportLine(line);
        AppendLogBlock(state.WorkloadsFileName, "workload", state.Environment, log, state.LogLines,
                       tools.clock);
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        written = false;
    }
    written = WriteDataFiles(data, options, out, err) && written;
    // A signal while the files were written: they are whole, and the exit code says so.
    if (InterruptingSignal() != 0) return InterruptedExitCode();
    // A failed run does not hold back the table, the log block or the files; it only turns the
    // exit code into 1.
    const bool anyFailed = std::any_of(data.workloads.begin(), data.workloads.end(),
                                       [](const report::WorkloadRun& run) { return run.failed; });
    return !anyFailed && written ? 0 : 1;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "cli/scaling_command.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "app/registry.h"
#include "cli/candidate_selection.h"
#include "cli/interruption.h"
#include "cli/mix_choice.h"
#include "cli/output_files.h"
#include "platform/data_folder.h"
#include "platform/escaped_text.h"
#include "platform/processors.h"
#include "report/host_context.h"
#include "report/scaling_html.h"
#include "report/scaling_output.h"
#include "scaling/scaling_session.h"
#include "scaling/topology.h"
#include "workload/sequence.h"

namespace ostrel {

namespace {

// Measures how candidates behave as threads are added, per memory level, and reports the result as
// text, JSON, CSV, HTML and a chart. OptionsOf turns the command line into ScalingOptions, and
// RunScalingCommand builds a ScalingPlan from them together with the processors and cache sizes of
// the host. RunScaling works through that plan, calling back for progress and to ask whether a
// signal has come. Checks that can refuse the command come before the run, and output files are
// written only after a run that was not interrupted.
struct ScalingOptions {
    std::vector<std::string> names;
    std::vector<int> threadCounts;  // empty: the defaults
    std::vector<scaling::Level> levels{std::begin(scaling::kLevels), std::end(scaling::kLevels)};
    int durationMs = 500;
    std::string jsonPath, csvPath, plotPath, htmlPath;
    // The size source: a shipped mix by name or a mix file; fixed blocks with neither.
    std::vector<std::string> mixes, mixFiles;
    std::optional<uint64_t> seed;
};

// The values are checked as the line was read; the thread counts here against the
// processors there are.
ScalingOptions OptionsOf(const CommandLine& line, int processors) {
    ScalingOptions options;
    options.names = line.arguments;
    // Sorted and free of repeats: "8,2,8" becomes 2, 8. WholeNumber is given the range from 1 to
    // the number of processors.
    std::set<int> counts;
    for (const std::string& item : line.Items("--threads"))
        counts.insert(static_cast<int>(WholeNumber("--threads", item, 1, processors)));
    options.threadCounts.assign(counts.begin(), counts.end());
    if (line.Has("--level")) {
        // The defaults hold all levels, so they are cleared before the named ones are added.
        options.levels.clear();
        for (const std::string& item : line.Items("--level")) {
            const scaling::Level level = *scaling::LevelNamed(item);
            // Unlike the thread counts, levels keep the order in which they were typed; only
            // repeats go: "DRAM,L1,DRAM" gives DRAM, L1.
            if (std::ranges::find(options.levels, level) == options.levels.end()) options.levels.push_back(level);
        }
    }
    options.mixes = line.Items("--mix");
    options.mixFiles = line.Items("--mix-file");
    if (const auto seed = line.Value("--seed")) options.seed = std::stoull(*seed);
    if (const auto duration = line.Value("--duration")) options.durationMs = std::stoi(*duration);
    options.jsonPath = line.Value("--json").value_or("");
    options.csvPath = line.Value("--csv").value_or("");
    options.plotPath = line.Value("--plot").value_or("");
    options.htmlPath = line.Value("--html").value_or("");
    // Both lists are counted together, so two mixes, two files, or one of each are refused alike;
    // none at all is allowed.
    if (options.mixes.size() + options.mixFiles.size() > 1)
        throw UsageError{"'--scaling' draws its sizes from one mix: one '--mix' or one '--mix-file'"};
    // Without a mix the seed would have no effect, as it is copied into the plan only along with
    // one.
    if (options.seed && options.mixes.empty() && options.mixFiles.empty())
        throw UsageError{"'--seed' belongs to '--mix' or '--mix-file'"};
    return options;
}

}  // namespace

int RunScalingCommand(const CommandLine& line, std::ostream& out, std::ostream& err, ProgressLine& progress,
                      ScalingPlotter plot) {
    try {
        scaling::ScalingPlan plan;
        // Needed before the options are read, because the length of this list is the upper limit
        // for '--threads'.
        plan.setup.processors = scaling::SpreadOrder(scaling::ReadPlaces(AllowedProcessors()));
        const int processors = static_cast<int>(plan.setup.processors.size());
        // At least 1, so that the accepted range is never the empty 1 to 0 when no processor was
        // listed.
        const ScalingOptions options = OptionsOf(line, std::max(processors, 1));
        CheckOutputs(DataOutputs(line), KeptFiles(line, HostAppState()));
        for (const int index : SelectCandidates(options.names))
            plan.candidates.push_back({CandidateName(index), Candidates()[static_cast<size_t>(index)].routine});
        plan.levels = options.levels;
        // Decided here and not in OptionsOf, which leaves the list empty to mean that none were
        // asked for.
        plan.threadCounts = options.threadCounts.empty() ? scaling::DefaultThreadCounts(processors)
                                                         : options.threadCounts;
        plan.setup.duration = std::chrono::milliseconds(options.durationMs);
        plan.setup.caches = scaling::HostCacheSizes();
        if (!options.mixes.empty() || !options.mixFiles.empty()) {
            std::vector<workload::SizeMix> mixes =
                ChosenMixes(options.mixes, options.mixFiles, false, DataFolder(), err);
            // Guards the front() below, which needs at least one mix. The handler at the end turns
            // this into exit code 2.
            if (mixes.empty()) throw MixRefused{"no mix could be read"};
            plan.setup.sizes.mix = std::move(mixes.front());
            // With a fixed fallback of 1, runs without '--seed' all start from the same seed.
            plan.setup.sizes.seed = options.seed.value_or(1);
        }

        report::RunContext context;
        // Only the JSON and HTML reports take the context, so the host is not queried for the
        // others.
        if (!options.jsonPath.empty() || !options.htmlPath.empty())
            context = report::HostRunContext(HostAppState().Environment);
        // Opened after all the checks and kept until the try block ends, which covers the run and
        // the writing of the outputs.
        const InterruptionScope interruptible;
        const scaling::ScalingReport report = scaling::RunScaling(
            plan,
            [&](const std::string& name, scaling::Level level, int threads, size_t done, size_t total) {
                // With done 0 of 24 and one thread the line ends in "1 thread (1/24)": the count
                // names the figure being measured, not the number finished.
                progress.Show("Scaling " + EscapedText(name) + " " + std::string(scaling::LevelName(level)) + " " +
                              std::to_string(threads) + (threads == 1 ? " thread" : " threads") + " (" +
                              std::to_string(done + 1) + "/" + std::to_string(total) + ")");
            },
            [] { return InterruptingSignal() != 0; });
        if (InterruptingSignal() != 0) {
            // Between two figures: no table of a part of the run, no data file.
            progress.EndLine();
            return InterruptedExitCode();
        }
        progress.Finish();
        // The table goes out and is flushed before any file is written, so a failed write does not
        // cost the user the figures.
        out << report::ScalingText(report);
        out.flush();

        bool written = true;
        // In each of these steps the write comes before && written, so a failure is remembered
        // without keeping the later files from being tried.
        if (!options.jsonPath.empty())
            written = WriteOutput(options.jsonPath, report::ScalingJson(report, context), out, err) && written;
        if (!options.csvPath.empty())
            written = WriteOutput(options.csvPath, report::ScalingCsv(report), out, err) && written;
        if (!options.htmlPath.empty())
            written = WriteOutput(options.htmlPath, report::ScalingHtml(report, context), out, err) && written;
        if (!options.plotPath.empty()) {
            // A null plot is treated like a chart that failed: the message goes to err and the
            // exit code becomes 1.
            const std::string problem = plot != nullptr ? plot(report, options.plotPath) : "no chart in this program";
            if (!problem.empty()) {
                err << "ostrel: " << EscapedText(problem) << "\n";
                written = false;
            }
        }
        // Catches a signal that came after the check behind the run. The files already written
        // stay, but the exit code tells of the interruption.
        if (InterruptingSignal() != 0) return InterruptedExitCode();
        bool failed = false;
        // One failed row at any level is enough for exit code 1, even when every output was
        // written.
        for (const auto& level : report.levels)
            for (const auto& row : level.candidates) failed = failed || row.failed;
        return !failed && written ? 0 : 1;
    } catch (const UsageError& error) {
        return ReportUsageError(error, Command::Scaling, err);
    } catch (const MixRefused& refused) {
        err << "ostrel: " << refused.message << "\n";
        return 2;
    } catch (const UnknownCandidate& unknown) {
        err << "ostrel: " << EscapedText(UnknownCandidateText(unknown)) << "\n";
        return 2;
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "cli/scaling_command.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "app/registry.h"
#include "cli/candidate_selection.h"
#include "cli/mix_choice.h"
#include "platform/data_folder.h"
#include "platform/escaped_text.h"
#include "platform/processors.h"
#include "platform/text_file.h"
#include "report/host_context.h"
#include "report/scaling_html.h"
#include "report/scaling_output.h"
#include "scaling/scaling_session.h"
#include "scaling/topology.h"
#include "workload/sequence.h"

namespace ostrel {

namespace {

struct UsageError {
    std::string message;
};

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

constexpr int kMaxDurationMs = 60'000;

int Number(std::string_view option, std::string_view text, int minimum, int maximum) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        throw UsageError{"'" + std::string(option) + "' wants whole numbers from " + std::to_string(minimum) +
                         " to " + std::to_string(maximum) + ", not '" + EscapedText(std::string(text)) + "'"};
    return value;
}

std::vector<std::string_view> Items(std::string_view list) {
    std::vector<std::string_view> items;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma - start));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

ScalingOptions Parse(int argc, char** argv, int processors) {
    ScalingOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--scaling") continue;
        if (argument == "--validate" || argument == "--bench")
            throw UsageError{"'--scaling' and '" + std::string(argument) + "' cannot be used together"};
        if (!argument.starts_with("--")) {
            options.names.emplace_back(argument);
            continue;
        }
        std::string_view name = argument, value;
        const size_t equals = argument.find('=');
        if (equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (name == "--threads" || name == "--level" || name == "--duration" || name == "--json" ||
                   name == "--csv" || name == "--plot" || name == "--html" || name == "--candidates" || name == "--mix" ||
                   name == "--mix-file" || name == "--seed") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
                throw UsageError{"option '" + std::string(name) + "' needs a value"};
            value = argv[++i];
        }
        if (name == "--candidates") continue;  // loaded before the command runs
        if (name == "--threads") {
            std::set<int> counts;
            for (const std::string_view item : Items(value)) counts.insert(Number(name, item, 1, processors));
            options.threadCounts.assign(counts.begin(), counts.end());
        } else if (name == "--level") {
            options.levels.clear();
            for (const std::string_view item : Items(value)) {
                const auto level = scaling::LevelNamed(item);
                if (!level)
                    throw UsageError{"'--level' knows L1, L2, LLC and DRAM, not '" +
                                     EscapedText(std::string(item)) + "'"};
                if (std::ranges::find(options.levels, *level) == options.levels.end())
                    options.levels.push_back(*level);
            }
        } else if (name == "--mix") {
            for (const std::string_view item : Items(value)) {
                if (item.empty()) throw UsageError{"option '--mix' has an empty name"};
                options.mixes.emplace_back(item);
            }
        } else if (name == "--mix-file") {
            if (value.empty()) throw UsageError{"option '--mix-file' needs a file name"};
            options.mixFiles.emplace_back(value);
        } else if (name == "--seed") {
            std::string problem;
            options.seed = SeedNumber(value, problem);
            if (!options.seed) throw UsageError{EscapedText(problem)};
        } else if (name == "--duration") {
            options.durationMs = Number(name, value, 1, kMaxDurationMs);
        } else if (name == "--json" || name == "--csv" || name == "--plot" || name == "--html") {
            if (value.empty()) throw UsageError{"option '" + std::string(name) + "' needs a file name"};
            (name == "--json"  ? options.jsonPath
             : name == "--csv" ? options.csvPath
             : name == "--html" ? options.htmlPath
                                : options.plotPath) = value;
        } else {
            throw UsageError{"unrecognized option '" + EscapedText(std::string(argument)) + "'"};
        }
    }
    if (options.mixes.size() + options.mixFiles.size() > 1)
        throw UsageError{"'--scaling' draws its sizes from one mix: one '--mix' or one '--mix-file'"};
    if (options.seed && options.mixes.empty() && options.mixFiles.empty())
        throw UsageError{"'--seed' belongs to '--mix' or '--mix-file'"};
    return options;
}

bool NamesTheCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--scaling") return true;
    }
    return false;
}

bool Write(const std::string& path, const std::string& text, std::ostream& err) {
    try {
        SaveText(path, text);
        return true;
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        return false;
    }
}

}  // namespace

std::optional<int> RunScalingCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
                                     ProgressLine& progress, ScalingPlotter plot) {
    if (!NamesTheCommand(argc, argv)) return std::nullopt;
    try {
        scaling::ScalingPlan plan;
        plan.setup.processors = scaling::SpreadOrder(scaling::ReadPlaces(AllowedProcessors()));
        const int processors = static_cast<int>(plan.setup.processors.size());
        const ScalingOptions options = Parse(argc, argv, std::max(processors, 1));
        for (const int index : SelectCandidates(options.names))
            plan.candidates.push_back({CandidateName(index), Candidates()[static_cast<size_t>(index)].routine});
        plan.levels = options.levels;
        plan.threadCounts = options.threadCounts.empty() ? scaling::DefaultThreadCounts(processors)
                                                         : options.threadCounts;
        plan.setup.duration = std::chrono::milliseconds(options.durationMs);
        plan.setup.caches = scaling::HostCacheSizes();
        if (!options.mixes.empty() || !options.mixFiles.empty()) {
            std::vector<workload::SizeMix> mixes =
                ChosenMixes(options.mixes, options.mixFiles, false, DataFolder(), err);
            if (mixes.empty()) throw MixRefused{"no mix could be read"};
            if (4 * mixes.front().LargestSize() + 256 > workload::kMaxBufferBytes)
                throw MixRefused{"the mix " + mixes.front().name + "'s largest size needs a buffer of more than " +
                                 std::to_string(workload::kMaxBufferBytes) + " bytes per thread"};
            plan.setup.sizes.mix = std::move(mixes.front());
            plan.setup.sizes.seed = options.seed.value_or(1);
        }

        report::RunContext context;
        if (!options.jsonPath.empty() || !options.htmlPath.empty())
            context = report::HostRunContext(HostAppState().Environment);
        const scaling::ScalingReport report = scaling::RunScaling(
            plan, [&](const std::string& name, scaling::Level level, int threads, size_t done, size_t total) {
                progress.Show("Scaling " + EscapedText(name) + " " + std::string(scaling::LevelName(level)) + " " +
                              std::to_string(threads) + (threads == 1 ? " thread" : " threads") + " (" +
                              std::to_string(done + 1) + "/" + std::to_string(total) + ")");
            });
        progress.Finish();
        out << report::ScalingText(report);
        out.flush();

        bool written = true;
        if (!options.jsonPath.empty()) written = Write(options.jsonPath, report::ScalingJson(report, context), err) && written;
        if (!options.csvPath.empty()) written = Write(options.csvPath, report::ScalingCsv(report), err) && written;
        if (!options.htmlPath.empty())
            written = Write(options.htmlPath, report::ScalingHtml(report, context), err) && written;
        if (!options.plotPath.empty()) {
            const std::string problem = plot != nullptr ? plot(report, options.plotPath) : "no chart in this program";
            if (!problem.empty()) {
                err << "ostrel: " << problem << "\n";
                written = false;
            }
        }
        bool failed = false;
        for (const auto& level : report.levels)
            for (const auto& row : level.candidates) failed = failed || row.failed;
        return !failed && written ? 0 : 1;
    } catch (const UsageError& error) {
        err << "ostrel: " << error.message << "\nTry 'ostrel --help' for more information.\n";
        return 2;
    } catch (const MixRefused& refused) {
        err << "ostrel: " << refused.message << "\n";
        return 2;
    } catch (const UnknownCandidate& unknown) {
        err << "ostrel: unknown candidate '" << EscapedText(unknown.name) << "'\n";
        return 2;
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace ostrel

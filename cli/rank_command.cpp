// SPDX-License-Identifier: Apache-2.0
#include "cli/rank_command.h"

#include <optional>

#include "cli/output_files.h"
#include "platform/escaped_text.h"
#include "report/rank_figures.h"
#include "report/ranking_output.h"

namespace ostrel {

namespace {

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
    bool help = false;
};

RankOptions ParseOptions(const std::vector<std::string>& arguments) {
    RankOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            options.files.insert(options.files.end(), arguments.begin() + static_cast<long>(i) + 1,
                                 arguments.end());
            break;
        }
        if (!argument.starts_with("--")) {
            options.files.push_back(argument);
            continue;
        }
        const auto once = [&](std::optional<std::string>& option) {
            if (option) throw UsageError{"option '" + argument + "' given twice"};
            if (i + 1 >= arguments.size() || arguments[i + 1].empty() ||
                arguments[i + 1].starts_with("--"))
                throw UsageError{"option '" + argument + "' needs a value"};
            option = arguments[++i];
        };
        if (argument == "--help") {
            options.help = true;
            return options;
        } else if (argument == "--csv") {
            once(options.csv);
        } else if (argument == "--json") {
            once(options.json);
        } else {
            throw UsageError{"unrecognized option '" + argument + "'"};
        }
    }
    if (options.files.empty()) throw UsageError{"--rank needs at least one file"};
    std::vector<NamedFile> outputs, inputs;
    if (options.csv) outputs.push_back({"--csv", *options.csv});
    if (options.json) outputs.push_back({"--json", *options.json});
    for (const std::string& file : options.files) inputs.push_back({"an input", file});
    if (const auto clash = OutputClash(outputs, inputs)) throw UsageError{*clash};
    return options;
}

}  // namespace

int RunRankCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    RankOptions options;
    try {
        options = ParseOptions(arguments);
    } catch (const UsageError& error) {
        err << "ostrel: " << EscapedText(error.message) << "\n"
            << "Try 'ostrel --rank --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        out << kUsage;
        return 0;
    }
    std::vector<Diagnostic> diagnostics;
    const RankInputs inputs = ReadRankFiles(options.files, diagnostics);
    for (const Diagnostic& diagnostic : diagnostics) err << DiagnosticText(diagnostic) << "\n";
    if (inputs.figures.empty() && inputs.failures.empty()) {
        err << "ostrel: no file holds figures to rank\n";
        return 1;
    }
    const std::vector<Ranking> rankings = RankCandidates(inputs.figures, inputs.failures);
    for (const std::string& line : RankingTextLines(rankings)) out << line << "\n";
    bool written = true;
    if (options.csv)
        written = WriteOutput(*options.csv, CrLfText(RankingCsvLines(rankings)), out, err) && written;
    if (options.json)
        written = WriteOutput(*options.json, WithCrLf(RankingJsonText(rankings)), out, err) && written;
    return written ? 0 : 1;
}

}  // namespace ostrel

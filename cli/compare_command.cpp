// SPDX-License-Identifier: Apache-2.0
#include "cli/compare_command.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>

#include "cli/output_files.h"
#include "platform/escaped_text.h"
#include "report/comparison_html.h"
#include "report/comparison_output.h"
#include "report/regression_gate.h"
#include "report/run_files.h"

namespace ostrel {

namespace {

constexpr const char* kUsage =
    "Usage: ostrel --compare FILE... [--baseline NAME] [--baseline-run K] [--sizes]\n"
    "                      [--csv FILE] [--json FILE] [--plot FILE.png] [--plot-size WxH]\n"
    "                      [--html FILE] [--fail-if-slower PCT]\n"
    "Puts benchmark logs (every block) and JSON results side by side: a row per candidate,\n"
    "a column per run; each cell the sum, its rank in the run and its ratio to the baseline.\n"
    "Runs with repetitions are also tested against one run, and each candidate against the\n"
    "baseline within its run: the ratio of the medians, its 95 % interval and the\n"
    "Mann-Whitney U test's p.\n"
    "Workload results (ostrel --workloads --json) get a table per level of their scores;\n"
    "the first table goes to the output files named, each further one beside them with\n"
    "its level after the name (w.png, w-L1.png).\n"
    "\n"
    "  --baseline NAME  the candidate the ratios refer to (default Move_RTL_IA32_1)\n"
    "  --baseline-run K the run the others are tested against (default 1)\n"
    "  --sizes          instead, MB/s at every size of sub-benchmarks 1 to 4 (JSON results\n"
    "                   only): a table per sub-benchmark, a column per candidate and run\n"
    "  --csv FILE       also write the table as CSV, one row per candidate and run\n"
    "  --json FILE      also write the table as JSON\n"
    "  --html FILE      also write a report page: the runs, charts of the figures and of\n"
    "                   the ratios with their intervals (or the curves of --sizes), tables\n"
    "  --plot FILE.png  also draw it: a grouped bar chart of the sums, or with --sizes a\n"
    "                   panel per sub-benchmark, a line per candidate and run\n"
    "  --plot-size WxH  the picture's size in pixels (--sizes: default 1600x1000)\n"
    "  --fail-if-slower PCT  exit 1 when a candidate's figure in a run is slower than in\n"
    "                   the baseline run by more than PCT %: the ratio's whole 95 % interval\n"
    "                   beyond it and p < 0.05 (at least 5 repetitions a side); or failed\n";

struct CompareOptions {
    std::vector<std::string> files;
    std::optional<std::string> baseline, baselineRun, csv, json, html, plot, plotSize, failIfSlower;
    double slowerPercent = 0;
    PlotSize size;
    bool sizes = false;
    bool help = false;
};

struct UsageError {
    std::string message;
};

constexpr int kMinimumPlotSide = 300;
constexpr int kMaximumPlotSide = 8000;

// "1600x1000"
PlotSize ParsePlotSize(const std::string& text) {
    PlotSize size;
    const size_t cross = text.find('x');
    const auto number = [&](size_t from, size_t to, int& value) {
        const auto [end, error] = std::from_chars(text.data() + from, text.data() + to, value);
        return from < to && error == std::errc() && end == text.data() + to &&
               value >= kMinimumPlotSide && value <= kMaximumPlotSide;
    };
    if (cross == std::string::npos || !number(0, cross, size.width) ||
        !number(cross + 1, text.size(), size.height))
        throw UsageError{"--plot-size wants WIDTHxHEIGHT, each from " +
                         std::to_string(kMinimumPlotSide) + " to " +
                         std::to_string(kMaximumPlotSide) + " pixels, not '" + text + "'"};
    return size;
}

CompareOptions ParseOptions(const std::vector<std::string>& arguments) {
    CompareOptions options;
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
        const auto value = [&]() -> std::string {
            // An option after it is no value: "--json --csv x" lacks the JSON file's name.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty() ||
                arguments[i + 1].starts_with("--"))
                throw UsageError{"option '" + argument + "' needs a value"};
            return arguments[++i];
        };
        const auto once = [&](std::optional<std::string>& option) {
            if (option) throw UsageError{"option '" + argument + "' given twice"};
            option = value();
        };
        if (argument == "--help") {
            options.help = true;
            return options;
        } else if (argument == "--baseline") {
            once(options.baseline);
        } else if (argument == "--baseline-run") {
            once(options.baselineRun);
            size_t run = 0;
            const std::string& text = *options.baselineRun;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), run);
            if (error != std::errc() || end != text.data() + text.size() || run < 1 ||
                run > kMaxRuns)
                throw UsageError{"--baseline-run wants a run number from 1 to " +
                                 std::to_string(kMaxRuns) + ", not '" + text + "'"};
        } else if (argument == "--fail-if-slower") {
            once(options.failIfSlower);
            const std::string& text = *options.failIfSlower;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(),
                                                      options.slowerPercent);
            if (error != std::errc() || end != text.data() + text.size() ||
                !(options.slowerPercent >= 0 && options.slowerPercent < 100))
                throw UsageError{"--fail-if-slower wants a percentage from 0 to below 100, not '" +
                                 text + "'"};
        } else if (argument == "--sizes") {
            options.sizes = true;
        } else if (argument == "--plot-size") {
            once(options.plotSize);
            options.size = ParsePlotSize(*options.plotSize);
        } else if (argument == "--csv") {
            once(options.csv);
        } else if (argument == "--json") {
            once(options.json);
        } else if (argument == "--html") {
            once(options.html);
        } else if (argument == "--plot") {
            once(options.plot);
            const std::string suffix = std::filesystem::path(*options.plot).extension().string();
            if (suffix != ".png" && suffix != ".PNG") throw UsageError{"--plot writes a .png file"};
        } else {
            throw UsageError{"unrecognized option '" + argument + "'"};
        }
    }
    if (options.files.empty()) throw UsageError{"--compare needs at least one file"};
    if (options.sizes && options.failIfSlower)
        throw UsageError{"--fail-if-slower gates the sums and workload scores, not --sizes"};
    std::vector<NamedFile> outputs, inputs;
    if (options.csv) outputs.push_back({"--csv", *options.csv});
    if (options.json) outputs.push_back({"--json", *options.json});
    if (options.html) outputs.push_back({"--html", *options.html});
    if (options.plot) outputs.push_back({"--plot", *options.plot});
    for (const std::string& file : options.files) inputs.push_back({"an input", file});
    if (const auto clash = OutputClash(outputs, inputs)) throw UsageError{*clash};
    return options;
}

// --sizes: the per-size tables instead of the sums.
int SizesOutputs(const CompareOptions& options, const std::vector<Run>& runs,
                 const Comparison& comparison, std::ostream& out, std::ostream& err,
                 const SizePlotter& plot) {
    const SizeComparison sizes = CompareSizes(runs, comparison);
    if (sizes.panels.empty()) {
        err << "ostrel: no run holds figures per size (only JSON results of --bench or the "
               "window's Save do)\n";
        return 1;
    }
    for (const std::string& line : SizeTextLines(sizes)) out << line << "\n";
    bool written = true;
    if (options.csv)
        written = WriteOutput(*options.csv, CrLfText(SizeCsvLines(sizes)), out, err) && written;
    if (options.json)
        written = WriteOutput(*options.json, WithCrLf(SizeJsonText(sizes)), out, err) && written;
    if (options.html)
        written = WriteOutput(*options.html, report::SizeComparisonHtml(sizes), out, err) && written;
    if (options.plot) {
        const std::string error =
            plot ? plot(sizes, *options.plot, options.size) : "this program cannot draw charts";
        if (!error.empty()) {
            err << "ostrel: " << EscapedText(error) << "\n";
            written = false;
        }
    }
    return written ? 0 : 1;
}

}  // namespace

int RunCompareCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const ComparisonPlotter& plot,
                      const SizePlotter& plotSizes) {
    CompareOptions options;
    try {
        options = ParseOptions(arguments);
    } catch (const UsageError& error) {
        err << "ostrel: " << EscapedText(error.message) << "\n"
            << "Try 'ostrel --compare --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        out << kUsage;
        return 0;
    }
    const std::string baseline = options.baseline.value_or(std::string(kDefaultBaseline));

    std::vector<Diagnostic> diagnostics;
    const std::vector<Run> runs = ReadRunFiles(options.files, diagnostics);
    for (const Diagnostic& diagnostic : diagnostics) err << DiagnosticText(diagnostic) << "\n";
    if (runs.empty()) {
        err << "ostrel: no benchmark run could be read\n";
        return 1;
    }

    // The benchmark sums first, then a table per workload level, in the order met.
    std::vector<std::pair<std::string, std::vector<Run>>> tables;
    for (const Run& run : runs) {
        auto table = std::find_if(tables.begin(), tables.end(),
                                  [&](const auto& known) { return known.first == run.table; });
        if (table == tables.end()) {
            tables.emplace_back(run.table, std::vector<Run>{});
            table = tables.end() - 1;
        }
        table->second.push_back(run);
    }
    std::stable_partition(tables.begin(), tables.end(),
                          [](const auto& table) { return table.first.empty(); });

    const size_t baselineRun = options.baselineRun ? std::stoul(*options.baselineRun) - 1 : 0;
    const std::vector<Run>& firstRuns = tables.front().second;
    if (baselineRun >= firstRuns.size()) {
        err << "ostrel: --baseline-run " << baselineRun + 1 << ": the files hold "
            << firstRuns.size() << (firstRuns.size() == 1 ? " run" : " runs") << "\n";
        return 2;
    }
    if (options.sizes) {
        if (!tables.front().first.empty()) {
            err << "ostrel: --sizes: no benchmark run could be read\n";
            return 1;
        }
        return SizesOutputs(options, firstRuns, CompareRuns(firstRuns, baseline, baselineRun), out,
                            err, plotSizes);
    }

    std::vector<FigureComparison> compared;
    for (const auto& [level, tableRuns] : tables) {
        Comparison comparison =
            CompareRuns(tableRuns, baseline, baselineRun < tableRuns.size() ? baselineRun : 0);
        if (!level.empty()) {
            comparison.cellMeaning = "the workload score in MB/s";
            comparison.chartTitle = "Workload scores at " + level + " by candidate and run";
            comparison.valueLabel = "Geometric mean over the mixes (MB/s)";
        }
        compared.push_back({level.empty() ? "Sum" : "Workload score at " + level,
                            std::move(comparison)});
    }
    if (options.failIfSlower)
        if (const auto problem = GateProblem(compared)) {
            err << "ostrel: " << EscapedText(*problem) << "\n";
            return 2;
        }

    bool written = true;
    for (size_t t = 0; t < tables.size(); ++t) {
        const std::string& level = tables[t].first;
        const Comparison& comparison = compared[t].comparison;
        if (t > 0) out << "\n";
        if (!level.empty())
            out << "Workload score at " << EscapedText(level)
                << ": MB/s, the geometric mean over the mixes\n";
        if (std::find(comparison.candidates.begin(), comparison.candidates.end(), baseline) ==
            comparison.candidates.end())
            err << "ostrel: the baseline " << EscapedText(baseline) << " is in none of the runs"
                << (level.empty() ? "" : " at " + EscapedText(level)) << "; the table has no ratios\n";
        for (const std::string& line : ComparisonTextLines(comparison)) out << line << "\n";

        // The first table goes to the files named; each further one beside them, its
        // level after the name: w.png, w-L1.png.
        const auto path = [&](const std::string& named) {
            if (t == 0 || named == "-") return named;
            std::filesystem::path file(named);
            return (file.parent_path() /
                    (file.stem().string() + "-" + level + file.extension().string()))
                .string();
        };
        if (options.csv)
            written = WriteOutput(path(*options.csv), CrLfText(ComparisonCsvLines(comparison)), out,
                                  err) &&
                      written;
        if (options.json)
            written = WriteOutput(path(*options.json), WithCrLf(ComparisonJsonText(comparison)), out,
                                  err) &&
                      written;
        if (options.plot) {
            const std::string error = plot ? plot(comparison, path(*options.plot), options.size)
                                           : "this program cannot draw charts";
            if (!error.empty()) {
                err << "ostrel: " << EscapedText(error) << "\n";
                written = false;
            }
        }
    }
    // One page holds every table.
    if (options.html)
        written = WriteOutput(*options.html, report::ComparisonHtml(compared), out, err) && written;
    if (options.failIfSlower) {
        const std::vector<Slowdown> slower = SlowerFigures(compared, options.slowerPercent);
        out << "\n";
        for (const std::string& line :
             GateTextLines(slower, options.slowerPercent, compared.front().comparison.baselineRun))
            out << line << "\n";
        if (!slower.empty()) return 1;
    }
    return written ? 0 : 1;
}

}  // namespace ostrel

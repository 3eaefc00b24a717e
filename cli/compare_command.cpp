#include "cli/compare_command.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/text_file.h"
#include "report/comparison_output.h"
#include "platform/escaped_text.h"
#include "report/run_files.h"

namespace ostrel {

namespace {

constexpr const char* kUsage =
    "Usage: ostrel --compare FILE... [--baseline NAME] [--baseline-run K] [--sizes]\n"
    "                      [--csv FILE] [--json FILE] [--plot FILE.png] [--plot-size WxH]\n"
    "Puts benchmark logs (every block) and JSON results side by side: a row per candidate,\n"
    "a column per run; each cell the sum, its rank in the run and its ratio to the baseline.\n"
    "Runs with repetitions are also tested against one run, and each candidate against the\n"
    "baseline within its run: the ratio of the medians, its 95 % interval and the\n"
    "Mann-Whitney U test's p.\n"
    "\n"
    "  --baseline NAME  the candidate the ratios refer to (default Move_RTL_IA32_1)\n"
    "  --baseline-run K the run the others are tested against (default 1)\n"
    "  --sizes          instead, MB/s at every size of sub-benchmarks 1 to 4 (JSON results\n"
    "                   only): a table per sub-benchmark, a column per candidate and run\n"
    "  --csv FILE       also write the table as CSV, one row per candidate and run\n"
    "  --json FILE      also write the table as JSON\n"
    "  --plot FILE.png  also draw it: a grouped bar chart of the sums, or with --sizes a\n"
    "                   panel per sub-benchmark, a line per candidate and run\n"
    "  --plot-size WxH  the picture's size in pixels (--sizes: default 1600x1000)\n";

struct CompareOptions {
    std::vector<std::string> files;
    std::optional<std::string> baseline, baselineRun, csv, json, plot, plotSize;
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
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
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
        } else if (argument == "--sizes") {
            options.sizes = true;
        } else if (argument == "--plot-size") {
            once(options.plotSize);
            options.size = ParsePlotSize(*options.plotSize);
        } else if (argument == "--csv") {
            once(options.csv);
        } else if (argument == "--json") {
            once(options.json);
        } else if (argument == "--plot") {
            once(options.plot);
            const std::string suffix = std::filesystem::path(*options.plot).extension().string();
            if (suffix != ".png" && suffix != ".PNG") throw UsageError{"--plot writes a .png file"};
        } else {
            throw UsageError{"unrecognized option '" + argument + "'"};
        }
    }
    if (options.files.empty()) throw UsageError{"--compare needs at least one file"};
    for (const auto* output : {&options.csv, &options.json, &options.plot}) {
        if (!*output) continue;
        for (const std::string& file : options.files) {
            std::error_code error;
            if (std::filesystem::equivalent(**output, file, error))
                throw UsageError{"'" + **output + "' is an input; it is not overwritten"};
        }
    }
    return options;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Writes one output; false after telling err why not.
bool Write(const std::string& path, const std::vector<std::string>& lines, std::ostream& err) {
    try {
        SaveLines(path, lines);
        return true;
    } catch (const std::exception& error) {
        err << "ostrel: " << EscapedText(error.what()) << "\n";
        return false;
    }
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
    if (options.csv) written = Write(*options.csv, SizeCsvLines(sizes), err) && written;
    if (options.json) written = Write(*options.json, Lines(SizeJsonText(sizes)), err) && written;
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

    const size_t baselineRun = options.baselineRun ? std::stoul(*options.baselineRun) - 1 : 0;
    if (baselineRun >= runs.size()) {
        err << "ostrel: --baseline-run " << baselineRun + 1 << ": the files hold "
            << runs.size() << (runs.size() == 1 ? " run" : " runs") << "\n";
        return 2;
    }
    const Comparison comparison = CompareRuns(runs, baseline, baselineRun);
    if (options.sizes) return SizesOutputs(options, runs, comparison, out, err, plotSizes);
    if (std::find(comparison.candidates.begin(), comparison.candidates.end(), baseline) ==
        comparison.candidates.end())
        err << "ostrel: the baseline " << EscapedText(baseline)
            << " is in none of the runs; the table has no ratios\n";
    for (const std::string& line : ComparisonTextLines(comparison)) out << line << "\n";

    bool written = true;
    if (options.csv) written = Write(*options.csv, ComparisonCsvLines(comparison), err) && written;
    if (options.json)
        written = Write(*options.json, Lines(ComparisonJsonText(comparison)), err) && written;
    if (options.plot) {
        const std::string error =
            plot ? plot(comparison, *options.plot, options.size) : "this program cannot draw charts";
        if (!error.empty()) {
            err << "ostrel: " << EscapedText(error) << "\n";
            written = false;
        }
    }
    return written ? 0 : 1;
}

}  // namespace ostrel

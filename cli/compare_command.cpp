#include "cli/compare_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "cli/output_files.h"
#include "platform/escaped_text.h"
#include "report/comparison_output.h"
#include "report/run_files.h"

namespace ostrel {

namespace {

constexpr const char* kUsage =
    "Usage: ostrel --compare FILE... [--baseline NAME] [--csv FILE] [--json FILE]"
    " [--plot FILE.png]\n"
    "Puts benchmark logs (every block) and JSON results side by side: a row per candidate,\n"
    "a column per run; each cell the sum, its rank in the run and its ratio to the baseline.\n"
    "\n"
    "  --baseline NAME  the candidate the ratios refer to (default Move_RTL_IA32_1)\n"
    "  --csv FILE       also write the table as CSV, one row per candidate and run\n"
    "  --json FILE      also write the table as JSON\n"
    "  --plot FILE.png  also draw it as a grouped bar chart\n";

struct CompareOptions {
    std::vector<std::string> files;
    std::optional<std::string> baseline, csv, json, plot;
    bool help = false;
};

struct UsageError {
    std::string message;
};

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
    std::vector<NamedFile> outputs, inputs;
    if (options.csv) outputs.push_back({"--csv", *options.csv});
    if (options.json) outputs.push_back({"--json", *options.json});
    if (options.plot) outputs.push_back({"--plot", *options.plot});
    for (const std::string& file : options.files) inputs.push_back({"an input", file});
    if (const auto clash = OutputClash(outputs, inputs)) throw UsageError{*clash};
    return options;
}

// The output's lines with CR LF, as the program's text files end them.
std::string CrLfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string WithCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

}  // namespace

int RunCompareCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const ComparisonPlotter& plot) {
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

    const Comparison comparison = CompareRuns(runs, baseline);
    if (std::find(comparison.candidates.begin(), comparison.candidates.end(), baseline) ==
        comparison.candidates.end())
        err << "ostrel: the baseline " << EscapedText(baseline)
            << " is in none of the runs; the table has no ratios\n";
    for (const std::string& line : ComparisonTextLines(comparison)) out << line << "\n";

    bool written = true;
    if (options.csv)
        written = WriteOutput(*options.csv, CrLfText(ComparisonCsvLines(comparison)), out, err) &&
                  written;
    if (options.json)
        written = WriteOutput(*options.json, WithCrLf(ComparisonJsonText(comparison)), out, err) &&
                  written;
    if (options.plot) {
        const std::string error =
            plot ? plot(comparison, *options.plot) : "this program cannot draw charts";
        if (!error.empty()) {
            err << "ostrel: " << EscapedText(error) << "\n";
            written = false;
        }
    }
    return written ? 0 : 1;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "cli/compare_command.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/startup.h"
#include "cli/output_files.h"
#include "platform/escaped_text.h"
#include "report/comparison_html.h"
#include "report/comparison_output.h"
#include "report/regression_gate.h"
#include "report/run_files.h"

namespace ostrel {

namespace {

// Compares benchmark runs read from files and writes the result as text, CSV, JSON, HTML or a
// chart. The output names are checked before the runs are read. The runs are then grouped into
// tables by Run::table, the sums with their empty name in front, and each table is compared and
// written in turn. File names derived for further tables are checked once the levels are known,
// before any table is written. With --sizes only the first table is used, through SizesOutputs.
struct CompareOptions {
    std::vector<std::string> files;
    std::optional<std::string> baseline, baselineRun, csv, json, html, plot, failIfSlower;
    double slowerPercent = 0;
    PlotSize size;
    bool sizes = false;
};

// The values are checked as the line was read.
CompareOptions OptionsOf(const CommandLine& line) {
    CompareOptions options;
    options.files = line.arguments;
    options.baseline = line.Value("--baseline");
    options.baselineRun = line.Value("--baseline-run");
    options.csv = line.Value("--csv");
    options.json = line.Value("--json");
    options.html = line.Value("--html");
    options.plot = line.Value("--plot");
    options.sizes = line.Has("--sizes");
    options.failIfSlower = line.Value("--fail-if-slower");
    if (const auto& text = options.failIfSlower)
        std::from_chars(text->data(), text->data() + text->size(), options.slowerPercent);
    if (const auto plotSize = line.Value("--plot-size")) {
        const size_t cross = plotSize->find('x');
        options.size = {std::stoi(plotSize->substr(0, cross)), std::stoi(plotSize->substr(cross + 1))};
    }
    if (options.files.empty()) throw UsageError{"--compare needs at least one file"};
    if (options.sizes && options.failIfSlower)
        throw UsageError{"--fail-if-slower gates the sums and workload scores, not --sizes"};
    return options;
}

// The first table goes to the files named; each further one beside them, its level
// after the name: w.png, w-L1.png.
std::string TablePath(const std::string& named, size_t table, const std::string& level) {
    // The first table keeps the given name even when it is a level's, as happens when no run holds
    // sums. "-" is no name to derive another from, so each table keeps it.
    if (table == 0 || named == "-") return named;
    const std::filesystem::path file(named);
    return (file.parent_path() / (file.stem().string() + "-" + level + file.extension().string())).string();
}

// Every file the tables go to, the derived ones too; one page holds every table.
std::vector<NamedFile> TableOutputs(const CompareOptions& options, const std::vector<std::string>& levels) {
    std::vector<NamedFile> outputs;
    if (options.html) outputs.push_back({"--html", *options.html});
    // A derived file carries its level in its label, such as "--csv at L1", which tells it from
    // the file named on the command line. The paths must come from TablePath, as they do when the
    // tables are written.
    for (size_t t = 0; t < levels.size(); ++t)
        for (const auto& [option, named] : {std::pair{"--csv", options.csv}, std::pair{"--json", options.json},
                                            std::pair{"--plot", options.plot}})
            if (named)
                outputs.push_back({t == 0 ? std::string(option) : std::string(option) + " at " + levels[t],
                                   TablePath(*named, t, levels[t])});
    return outputs;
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
    // In the lines below the write stands to the left of &&, so it is carried out even after an
    // earlier one failed, and the result stays false once one has failed.
    bool written = true;
    if (options.csv)
        written = WriteOutput(*options.csv, CrLfText(SizeCsvLines(sizes)), out, err) && written;
    if (options.json)
        written = WriteOutput(*options.json, WithCrLf(SizeJsonText(sizes)), out, err) && written;
    if (options.html)
        written = WriteOutput(*options.html, report::SizeComparisonHtml(sizes), out, err) && written;
    // An empty std::function tests false; calling it would throw, so a missing plotter becomes an
    // error text and counts as a failed output.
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
    // The option is put back in front so that these arguments pass through the same reader and
    // checks as a full command line.
    std::vector<std::string> line{"--compare"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    try {
        // The catch below is for what ReadCommandLine throws; the overload called here reports the
        // errors of its own option checks itself.
        return RunCompareCommand(ReadCommandLine(line), out, err, plot, plotSizes);
    } catch (const UsageError& error) {
        return ReportUsageError(error, Command::Compare, err);
    }
}

int RunCompareCommand(const CommandLine& line, std::ostream& out, std::ostream& err,
                      const ComparisonPlotter& plot, const SizePlotter& plotSizes) {
    // Comes before OptionsOf, which would refuse "--compare --help" for having no file.
    if (line.help) {
        out << CompareHelp();
        return 0;
    }
    CompareOptions options;
    // Declared outside the try block because the check of the derived names needs it again.
    std::vector<NamedFile> kept;
    try {
        options = OptionsOf(line);
        // The files named, before any is read; those derived per level once the levels are known.
        kept = KeptFiles(line, HostAppState());
        // A single unnamed level yields just the names as given, since table 0 never gets a
        // suffix.
        CheckOutputs(TableOutputs(options, {""}), kept);
    } catch (const UsageError& error) {
        return ReportUsageError(error, Command::Compare, err);
    }
    const std::string baseline = options.baseline.value_or(std::string(kDefaultBaseline));

    std::vector<Diagnostic> diagnostics;
    // A file that cannot be read need not end the command: the diagnostics are printed, and it
    // goes on as long as one run was read.
    const std::vector<Run> runs = ReadRunFiles(options.files, diagnostics);
    for (const Diagnostic& diagnostic : diagnostics) err << DiagnosticText(diagnostic) << "\n";
    if (runs.empty()) {
        err << "ostrel: no benchmark run could be read\n";
        return 1;
    }

    // The benchmark sums first, then a table per workload level, in the order met.
    std::vector<std::pair<std::string, std::vector<Run>>> tables;
    // A vector searched by name, not a map, so that the tables keep the order in which they were
    // met.
    for (const Run& run : runs) {
        auto table = std::find_if(tables.begin(), tables.end(),
                                  [&](const auto& known) { return known.first == run.table; });
        if (table == tables.end()) {
            tables.emplace_back(run.table, std::vector<Run>{});
            // emplace_back may move the storage and always invalidates the end iterator that table
            // held, so it is set again before use.
            table = tables.end() - 1;
        }
        table->second.push_back(run);
    }
    // Stable, so that the levels keep their order behind the sums.
    std::stable_partition(tables.begin(), tables.end(),
                          [](const auto& table) { return table.first.empty(); });

    // The option counts from 1 and the index from 0: "--baseline-run 2" gives 1. Without it the
    // first run is the baseline.
    const size_t baselineRun = options.baselineRun ? std::stoul(*options.baselineRun) - 1 : 0;
    // tables cannot be empty here, because runs is not. The front one holds the sums if any were
    // read, otherwise the first level.
    const std::vector<Run>& firstRuns = tables.front().second;
    if (baselineRun >= firstRuns.size()) {
        err << "ostrel: --baseline-run " << baselineRun + 1 << ": the files hold "
            << firstRuns.size() << (firstRuns.size() == 1 ? " run" : " runs") << "\n";
        return 2;
    }
    if (options.sizes) {
        // A name on the front table means that no sums were read, as they would have been moved
        // there.
        if (!tables.front().first.empty()) {
            err << "ostrel: --sizes: no benchmark run could be read\n";
            return 1;
        }
        return SizesOutputs(options, firstRuns, CompareRuns(firstRuns, baseline, baselineRun), out,
                            err, plotSizes);
    }

    std::vector<std::string> levels;
    for (const auto& table : tables) levels.push_back(table.first);
    // Some overlaps appear only now: "--csv a.csv --json a-L1.csv" names two files, yet the CSV of
    // a further table L1 would also go to a-L1.csv.
    if (const auto clash = OutputClash(TableOutputs(options, levels), kept))
        return ReportUsageError(UsageError{*clash}, Command::Compare, err);

    // Filled in the order of tables, as the output loop uses one index for both.
    std::vector<FigureComparison> compared;
    for (const auto& [level, tableRuns] : tables) {
        // The run number was checked against the first table only. A level with fewer runs falls
        // back to its first: with "--baseline-run 3", a level of two runs is compared against run
        // 1.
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
    // Asked before anything is written, so a gate that cannot be applied ends with code 2 and
    // leaves no output files.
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
        // A missing baseline is only a warning: the table is still printed and the exit code is
        // not changed.
        if (std::find(comparison.candidates.begin(), comparison.candidates.end(), baseline) ==
            comparison.candidates.end())
            err << "ostrel: the baseline " << EscapedText(baseline) << " is in none of the runs"
                << (level.empty() ? "" : " at " + EscapedText(level)) << "; the table has no ratios\n";
        for (const std::string& line : ComparisonTextLines(comparison)) out << line << "\n";

        // Uses the same table number and level as TableOutputs, so the files written are the ones
        // that were checked.
        const auto path = [&](const std::string& named) { return TablePath(named, t, level); };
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
    // Judged after the outputs are written, so they exist even when a slower figure makes the exit
    // code 1. A failed write gives 1 as well.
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

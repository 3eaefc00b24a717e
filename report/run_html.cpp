// SPDX-License-Identifier: Apache-2.0
#include "report/run_html.h"

#include <algorithm>
#include <map>

#include "report/html_page.h"
#include "report/number_text.h"
#include "report/statistics.h"
#include "report/svg_chart.h"

namespace ostrel::report {

namespace {

// Turns the data of one run into an HTML page. RunHtml opens the page and hands it to the section
// functions, which append to it in order: validation, benchmarks, workloads. The benchmark and
// workload sections first gather the figures of repeated runs into nested maps, then reduce them
// to medians for the charts and tables. The maps sort by name, so separate lists kept through
// AddUnique hold the order in which candidates, levels and mixes first appear.
constexpr double kMB = 1024.0 * 1024.0;

// Searches the whole list before appending, so a duplicate keeps its first position: adding B, A,
// B gives B, A. Rows, columns and series follow this order.
void AddUnique(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// One pass over the runs fills both the sums table, with a row per run, and the curves, which pool
// the runs of a candidate. The sums are printed last, after the charts.
void Benchmarks(const std::vector<BenchmarkRun>& runs, HtmlPage& page) {
    page.Heading("Benchmark");
    std::vector<std::vector<std::string>> sums{
        {"Candidate", "Run", "Sub 1", "Sub 2", "Sub 3", "Sub 4", "Sub 5", "Sum"}};
    std::vector<std::string> candidates;
    // [sub-benchmark][candidate][size]: the MB/s of every repetition.
    std::map<int, std::map<std::string, std::map<int64_t, std::vector<double>>>> curves;
    for (const BenchmarkRun& run : runs) {
        AddUnique(candidates, run.candidate);
        // The repetition counts from 0 in the data and is shown from 1.
        std::vector<std::string> row{run.candidate, std::to_string(run.repetition + 1)};
        if (run.failed) {
            // The reason takes the place of the figures, so this row ends after its third cell.
            row.push_back("Failed: " + run.failure);
        } else {
            for (const SubBenchmarkResult& result : run.subBenchmarks)
                row.push_back(FixedDecimals(static_cast<double>(result.weighted), 0));
            row.push_back(FixedDecimals(static_cast<double>(run.sum), 0));
        }
        sums.push_back(row);
        // Outside the branch above on purpose of data: the sizes a run measured before it failed
        // still enter the medians. Sub-benchmarks outside 1 to 4 get no curve and appear in the
        // sums alone.
        for (const SizeResult& size : run.sizes)
            if (size.subBenchmark >= 1 && size.subBenchmark <= 4)
                curves[size.subBenchmark][run.candidate][size.arraySize].push_back(
                    static_cast<double>(size.bytesPerSecond) / kMB);
    }
    for (const auto& [subBenchmark, byCandidate] : curves) {
        LineChart chart{"Sub-benchmark " + std::to_string(subBenchmark) + ": MB/s against the size",
                        "Size in bytes (logarithmic)", "MB/s", true, {}};
        std::vector<int64_t> sizes;
        for (const std::string& candidate : candidates) {
            const auto found = byCandidate.find(candidate);
            if (found == byCandidate.end()) continue;
            LineSeries series{candidate, {}, false};
            // The map is ordered by size, so the points of a series run from small to large.
            // Repetitions of 100, 300 and 200 MB/s at one size become a single point at 200.
            for (const auto& [size, values] : found->second) {
                series.points.push_back({static_cast<double>(size), Median(values)});
                // Collects the union of the sizes, as candidates may have measured different ones.
                // Sizes 64 and 256 from one candidate and 64 and 128 from the next give 64, 256,
                // 128, hence the sort before the table is built.
                if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
            }
            chart.series.push_back(series);
        }
        page.Figure(LineChartSvg(chart));
        std::sort(sizes.begin(), sizes.end());
        std::vector<std::vector<std::string>> table{{"Size"}};
        // The columns come from the chart's series rather than from the candidates, so a candidate
        // without a figure in this sub-benchmark has no column, and the cells below line up with
        // the heading.
        for (const LineSeries& series : chart.series) table[0].push_back(series.name);
        for (const int64_t size : sizes) {
            std::vector<std::string> row{std::to_string(size)};
            for (const LineSeries& series : chart.series) {
                // Comparing floating point for equality works here because x was made from the
                // same integer by the same conversion.
                const auto point = std::find_if(series.points.begin(), series.points.end(),
                                                [&](const ChartPoint& p) { return p.x == size; });
                row.push_back(point == series.points.end() ? "-" : FixedDecimals(point->y, 0));
            }
            table.push_back(row);
        }
        page.Table(table, "Sub-benchmark " + std::to_string(subBenchmark) +
                              ": MB/s at each size, the median over the runs");
    }
    page.Paragraph("The weighted sub-benchmark results and their sum, per run (larger is better).");
    page.Table(sums);
}

// Gathers the rates per level and mix and the scores per level in one pass, then prints the score
// table, a chart and a table per level, and last the failures.
void Workloads(const std::vector<WorkloadRun>& runs, HtmlPage& page) {
    page.Heading("Workloads");
    std::vector<std::string> candidates, levels, mixes;
    std::map<std::string, std::map<std::string, std::map<std::string, std::vector<double>>>> rates;
    std::map<std::string, std::map<std::string, std::vector<double>>> scores;  // [level][candidate]
    std::map<std::string, std::string> failures;
    for (const WorkloadRun& run : runs) {
        AddUnique(candidates, run.candidate);
        // One message is kept per candidate: a later failed run overwrites the earlier one.
        if (run.failed) failures[run.candidate] = run.message;
        // Results of a failed run still count towards the rates, while its scores are dropped
        // below. The levels are collected here alone, so a score whose level has no result is not
        // shown.
        for (const WorkloadResult& result : run.results) {
            AddUnique(levels, result.level);
            AddUnique(mixes, result.mix);
            rates[result.level][result.mix][run.candidate].push_back(result.bytesPerSecond / kMB);
        }
        for (const WorkloadScore& score : run.scores)
            if (!run.failed) scores[score.level][run.candidate].push_back(score.bytesPerSecond / kMB);
    }
    std::vector<std::vector<std::string>> scoreTable{{"Candidate"}};
    for (const std::string& level : levels) scoreTable[0].push_back(level);
    for (const std::string& candidate : candidates) {
        std::vector<std::string> row{candidate};
        for (const std::string& level : levels) {
            // Indexing creates an empty list for a pair without scores, and the empty list then
            // selects the text. A candidate with one failed and one good run shows the good run's
            // score; "Failed" appears where no score is left.
            const auto& values = scores[level][candidate];
            row.push_back(values.empty() ? (failures.contains(candidate) ? "Failed" : "-")
                                         : FixedDecimals(Median(values), 0));
        }
        scoreTable.push_back(row);
    }
    page.Paragraph("Score per level: the geometric mean of the MB/s over the mixes, the median "
                   "over the runs.");
    page.Table(scoreTable);
    for (const std::string& level : levels) {
        BarChart chart{"Workloads at " + level + ": MB/s per mix", "MB/s", {}, candidates, {}, {}};
        std::vector<std::vector<std::string>> table{{"Mix"}};
        for (const std::string& candidate : candidates) table[0].push_back(candidate);
        for (const std::string& mix : mixes) {
            // A mix without a figure at this level is skipped, so it takes up neither a group in
            // the chart nor a row in the table.
            const auto& byCandidate = rates[level][mix];
            if (byCandidate.empty()) continue;
            chart.groups.push_back(mix);
            chart.bars.emplace_back();
            std::vector<std::string> row{mix};
            for (const std::string& candidate : candidates) {
                const auto found = byCandidate.find(candidate);
                if (found == byCandidate.end()) {
                    // The empty bar holds the candidate's place, since bars match candidates by
                    // position. With A, B and C and no figure for B, the group is A's bar,
                    // nothing, C's bar.
                    chart.bars.back().push_back(std::nullopt);
                    row.push_back("-");
                    continue;
                }
                const double median = Median(found->second);
                chart.bars.back().push_back(Bar{median, {}, {}});
                row.push_back(FixedDecimals(median, 0));
            }
            table.push_back(row);
        }
        page.Figure(BarChartSvg(chart));
        page.Table(table);
    }
    for (const auto& [candidate, message] : failures)
        page.Paragraph(candidate + " failed: " + message);
}

void Validation(const std::vector<ValidationResult>& results, HtmlPage& page) {
    page.Heading("Validation");
    std::vector<std::vector<std::string>> table{{"Candidate", "Result", "Message", "Seconds"}};
    for (const ValidationResult& result : results)
        table.push_back({result.name, result.passed ? "Passed" : "Failed", result.message,
                         FixedDecimals(result.seconds, 1)});
    page.Table(table);
}

}  // namespace

// The title follows the first kind of data found, workloads before benchmarks before validation,
// though the page holds a section for each kind present. Empty data gives the validation title
// with the context alone.
std::string RunHtml(const RunData& data) {
    HtmlPage page(!data.workloads.empty()    ? "Ostrel workload results"
                  : !data.benchmarks.empty() ? "Ostrel benchmark results"
                                             : "Ostrel validation results");
    page.Context(data.context);
    if (!data.validation.empty()) Validation(data.validation, page);
    if (!data.benchmarks.empty()) Benchmarks(data.benchmarks, page);
    if (!data.workloads.empty()) {
        page.Paragraph("Seed of the call sequences: " + std::to_string(data.workloadSeed) + ".");
        Workloads(data.workloads, page);
    }
    return page.Text();
}

}  // namespace ostrel::report

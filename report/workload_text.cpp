// SPDX-License-Identifier: Apache-2.0
#include "report/workload_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "report/statistics.h"

namespace ostrel::report {

namespace {

// Renders workload runs as text: aligned tables for reading, and tab-separated lines for a log.
// The tables gather the repetitions of a candidate into one row per level and print medians, while
// the log gives each run's scores separately. Both take their columns from WorkloadMixes, so a mix
// stands in the same order in headings and rows. Figures that are absent appear as "-".
void AddOnce(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Width is counted in bytes, and longer text is returned uncut. With right set, the blanks go in
// front.
std::string Padded(const std::string& text, size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

// The figures of one candidate at one level: per mix the values of its runs.
struct Row {
    // Unique within a level's rows: further runs of the candidate add to the same row.
    std::string candidate;
    bool failed = false;
    std::string message;
    // Keyed by mix, with one value per matching result; a mix that was not measured has no key.
    std::map<std::string, std::vector<double>> rates, times;
    std::vector<double> scores;
};

}  // namespace

std::string SizeText(int64_t bytes) {
    // Units are used just for exact multiples: 3145728 is "3 MiB", 1572864 is "1536 KiB" and 1500
    // is "1500 B". The lower bound keeps 0, which divides evenly too, at "0 B".
    if (bytes >= (int64_t{1} << 20) && bytes % (int64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " B";
}

std::string MegabytesText(double bytesPerSecond) {
    // std::round takes halves away from 0, so 2.5 becomes "3"; formatting alone could give "2".
    return Fixed(std::round(bytesPerSecond / 1024 / 1024), 0);
}

// In order of first appearance, not sorted. WorkloadTableLines uses the positions in this list as
// column indices.
std::vector<std::string> WorkloadMixes(const std::vector<WorkloadRun>& runs) {
    std::vector<std::string> mixes;
    for (const WorkloadRun& run : runs)
        for (const WorkloadResult& result : run.results) AddOnce(mixes, result.mix);
    return mixes;
}

std::vector<std::string> WorkloadLevels(const std::vector<WorkloadRun>& runs) {
    std::vector<std::string> levels;
    for (const WorkloadRun& run : runs) {
        for (const WorkloadResult& result : run.results) AddOnce(levels, result.level);
        // Scores are searched too, so a level that has scores but no results still gets its table.
        for (const WorkloadScore& score : run.scores) AddOnce(levels, score.level);
    }
    return levels;
}

std::vector<std::string> WorkloadTableLines(const std::vector<WorkloadRun>& runs) {
    const std::vector<std::string> mixes = WorkloadMixes(runs);
    std::vector<std::string> lines;
    // Eight characters fit "seq mean" and "mix mean", the longest of the fixed row names.
    size_t nameWidth = 8;
    for (const WorkloadRun& run : runs) nameWidth = std::max(nameWidth, run.candidate.size());
    std::vector<size_t> widths;
    // At least 8 characters and two blanks of gap: a mix name of 14 letters makes a column of 16.
    for (const std::string& mix : mixes) widths.push_back(std::max<size_t>(mix.size(), 8) + 2);

    for (const std::string& level : WorkloadLevels(runs)) {
        std::vector<Row> rows;
        // One slot per mix; -1 means no figure yet and is printed as "-".
        std::vector<double> harness(mixes.size(), -1), sequenceMean(mixes.size(), -1),
            mixMean(mixes.size(), -1);
        int64_t levelBytes = 0;
        for (const WorkloadRun& run : runs) {
            auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const Row& r) { return r.candidate == run.candidate; });
            if (row == rows.end()) {
                rows.push_back({run.candidate, false, "", {}, {}, {}});
                // push_back may move the rows, so the iterator is taken again.
                row = rows.end() - 1;
            }
            if (run.failed) {
                // One failed run marks the whole row. Other runs still add their figures, but the
                // row prints only the message, that of the last failure.
                row->failed = true;
                row->message = run.message;
                continue;
            }
            for (const WorkloadResult& result : run.results) {
                if (result.level != level) continue;
                levelBytes = result.levelBytes;
                row->rates[result.mix].push_back(result.bytesPerSecond);
                row->times[result.mix].push_back(result.nsPerCall);
                // Found in any case, because mixes was collected from these same runs.
                const size_t at = static_cast<size_t>(
                    std::find(mixes.begin(), mixes.end(), result.mix) - mixes.begin());
                // These three describe the measurement and not the candidate, so the first figure
                // met stands for the column and no median is formed.
                if (harness[at] < 0) harness[at] = result.harnessNsPerCall;
                if (sequenceMean[at] < 0) sequenceMean[at] = result.sequenceMeanBytes;
                if (mixMean[at] < 0) mixMean[at] = result.mixMeanBytes;
            }
            for (const WorkloadScore& score : run.scores)
                if (score.level == level) row->scores.push_back(score.bytesPerSecond);
        }
        const std::string title = level + (levelBytes > 0 ? " (" + SizeText(levelBytes) + ")" : "");
        const auto header = [&](const std::string& what, bool withScore) {
            lines.push_back(title + ": " + what);
            std::string line = std::string(nameWidth, ' ');
            for (size_t m = 0; m < mixes.size(); ++m) line += Padded(mixes[m], widths[m], true);
            // Ten characters, matching the width to which body pads the score.
            if (withScore) line += "     Score";
            lines.push_back(line);
        };
        // Called once for rates and once for times, each time right after the header whose columns
        // it fills.
        const auto body = [&](bool rates) {
            for (const Row& row : rows) {
                std::string line = Padded(row.candidate, nameWidth, false);
                if (row.failed) {
                    lines.push_back(line + "  Failed: " + row.message);
                    continue;
                }
                const auto& values = rates ? row.rates : row.times;
                for (size_t m = 0; m < mixes.size(); ++m) {
                    const auto found = values.find(mixes[m]);
                    std::string cell = "-";
                    // The median over the repetitions: rates in whole MB/s, times with two
                    // decimals.
                    if (found != values.end())
                        cell = rates ? MegabytesText(Median(found->second))
                                     : Fixed(Median(found->second), 2);
                    line += Padded(cell, widths[m], true);
                }
                // This is the median of the runs' own scores, so it need not equal the geometric
                // mean of the medians printed in the row.
                if (rates)
                    line += Padded(row.scores.empty() ? "-" : MegabytesText(Median(row.scores)), 10, true);
                lines.push_back(line);
            }
        };
        header("MB/s (2^20 bytes a second); Score: their geometric mean", true);
        body(true);
        header("ns per call; harness: the same calls to a move that returns at once; "
               "seq mean, mix mean: the mean count in bytes of the calls timed and of the mix",
               false);
        body(false);
        const auto figures = [&](const char* name, const std::vector<double>& values, int decimals) {
            std::string line = Padded(name, nameWidth, false);
            for (size_t m = 0; m < mixes.size(); ++m)
                line += Padded(values[m] < 0 ? "-" : Fixed(values[m], decimals), widths[m], true);
            lines.push_back(line);
        };
        figures("harness", harness, 2);
        figures("seq mean", sequenceMean, 1);
        figures("mix mean", mixMean, 1);
        // An empty line parts one level from the next.
        lines.emplace_back();
    }
    // Without levels there is no table, and the closing text would stand alone.
    if (lines.empty()) return lines;
    lines.push_back(kWorkloadsCheckedText);
    return lines;
}

std::vector<std::string> WorkloadLogLines(const std::vector<WorkloadRun>& runs, uint64_t seed) {
    std::vector<std::string> lines;
    // The seed shares the heading's first cell, above the candidates, so the heading has as many
    // cells as a score line.
    std::string head = "Workloads, seed " + std::to_string(seed) + "\tlevel";
    for (const std::string& mix : WorkloadMixes(runs)) head += "\t" + mix;
    lines.push_back(head + "\tScore");
    const std::vector<std::string> mixes = WorkloadMixes(runs);
    for (const WorkloadRun& run : runs) {
        // A failed run gets a single line, whatever scores it carries.
        if (run.failed) {
            lines.push_back(run.candidate + "\tFailed\t" + run.message);
            continue;
        }
        // The scores decide which lines appear: a level with results but no score is not logged.
        for (const WorkloadScore& score : run.scores) {
            std::string line = run.candidate + "\t" + score.level;
            for (const std::string& mix : mixes) {
                // Takes the first result for this mix and level within the run.
                const auto found = std::find_if(run.results.begin(), run.results.end(),
                                                [&](const WorkloadResult& result) {
                                                    return result.mix == mix && result.level == score.level;
                                                });
                line += "\t" + (found == run.results.end() ? std::string("-")
                                                           : MegabytesText(found->bytesPerSecond));
            }
            lines.push_back(line + "\t" + MegabytesText(score.bytesPerSecond));
        }
    }
    return lines;
}

}  // namespace ostrel::report

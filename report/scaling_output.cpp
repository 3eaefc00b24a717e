// SPDX-License-Identifier: Apache-2.0
#include "report/scaling_output.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <optional>
#include <sstream>

#include "platform/escaped_text.h"
#include "report/csv_field.h"
#include "report/json_writer.h"
#include "report/number_text.h"
#include "report/result_json.h"
#include "report/text_table.h"

namespace ostrel::report {

namespace {

using scaling::LevelReport;
using scaling::ScalingPoint;
using scaling::ScalingReport;
using scaling::ScalingRow;
using Json = nlohmann::ordered_json;

// Writes a scaling report in three forms: a text for reading, JSON and CSV. The text walks the
// levels itself and lays the points out as a table by thread count. JSON and CSV both go through
// ForEachPoint, which visits the points in one fixed order and labels each with its role, mix and
// share, so the two forms agree on what a point means. Failed points are kept in these forms and
// marked, not dropped.
constexpr double kGiga = 1e9;

// to_chars ignores the locale, so the decimal separator is a point everywhere, as the CSV needs. A
// value too long for the buffer, such as 1e70 with its 71 digits, gives "?" instead of a cut-off
// number.
std::string Fixed(double value, int decimals) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : "?";
}

// Looks a point up by its thread count, so gaps or another order in the list do no harm. The
// result is null when the count was not measured, and otherwise points into the list passed in.
const ScalingPoint* PointAt(const std::vector<ScalingPoint>& points, int threads) {
    for (const ScalingPoint& point : points)
        if (point.threads == threads) return &point;
    return nullptr;
}

// Keeps three cases apart: "-" for a point that does not exist, "Failed" for one that failed, and
// a figure. 25.6e9 bytes a second at a share of 0.8 reads "25.60 (80 %)"; where a share is wanted
// but there is none, the brackets hold "-".
std::string Cell(const ScalingPoint* point, const LevelReport& level, bool withShare) {
    if (point == nullptr) return "-";
    if (point->failed) return "Failed";
    std::string text = Fixed(point->TotalBytesPerSecond() / kGiga, 2);
    if (withShare) {
        const auto share = ScalingReport::ShareOfLimit(level, *point);
        text += share ? " (" + Fixed(*share * 100, 0) + " %)" : " (-)";
    }
    return text;
}

std::string ThreadsHeading(int threads) {
    return std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

}  // namespace

std::string ScalingText(const ScalingReport& report) {
    std::ostringstream out;
    // An empty mix name means fixed block sizes. This choice sets the introduction, the level
    // headings and the kernels' row names.
    const bool mix = !report.mix.empty();
    if (!mix)
        out << "Scaling: GB/s (10^9 bytes a second) moved by all threads together, each thread\n"
               "pinned to a processor of its own and moving fixed blocks within its own buffers\n"
               "for " << Fixed(report.durationSeconds, 2)
            << " s; in brackets the share of the machine's copy limit (the fastest example\n"
               "move at the same level and thread count). The read-only kernel counts the bytes\n"
               "it reads, the write-only one those it writes.\n";
    else
        out << "Scaling: GB/s (10^9 bytes a second) moved by all threads together, each thread\n"
               "pinned to a processor of its own and making calls of sizes drawn from the mix\n"
            << EscapedText(report.mix) << " (seed " << report.seed
            << ", the same sequence for every thread) within its own buffer for\n"
            << Fixed(report.durationSeconds, 2)
            << " s; in brackets the share of the machine's copy limit (the fastest example\n"
               "move over the same sequences). The read-only and write-only kernels move fixed\n"
               "blocks and count the bytes they read or write.\n";
    for (const LevelReport& level : report.levels) {
        // The buffer and block sizes in the level's heading are taken from the plan of the first
        // copy limit point. Without such a point the heading is the level's name alone.
        const ScalingPoint* first = level.copyLimit.empty() ? nullptr : &level.copyLimit.front();
        out << "\n" << scaling::LevelName(level.level);
        if (first != nullptr && !mix)
            out << " (1 thread: 2 x " << ByteSizeText(static_cast<int64_t>(first->plan.bufferBytes)) << ", moves of "
                << ByteSizeText(static_cast<int64_t>(first->plan.block)) << ")";
        else if (first != nullptr)
            out << " (1 thread: sizes from " << EscapedText(report.mix) << " over "
                << ByteSizeText(scaling::MixWorkingSetBytes(first->plan))
                << "; kernels 2 x " << ByteSizeText(static_cast<int64_t>(first->plan.bufferBytes)) << ", moves of "
                << ByteSizeText(static_cast<int64_t>(first->plan.block)) << ")";
        out << "\n";
        std::vector<std::vector<std::string>> table;
        std::vector<std::string> heading{"Move"};
        for (const int threads : report.threadCounts) heading.push_back(ThreadsHeading(threads));
        table.push_back(heading);
        for (const ScalingRow& row : level.candidates) {
            // Candidate names, messages and the mix name go through EscapedText in this form; the
            // JSON and CSV paths hand them on unescaped to their own writers.
            std::vector<std::string> cells{EscapedText(row.name)};
            for (const int threads : report.threadCounts) cells.push_back(Cell(PointAt(row.points, threads), level, true));
            table.push_back(cells);
        }
        std::vector<std::string> limit{"copy limit"};
        // Three lists are read by the same index here: the thread counts, the limit's points and
        // the moves that set it. The bounds check covers the points, so copyLimitMove must be at
        // least as long as copyLimit. The move's name follows the figure, as it can differ from
        // column to column.
        for (size_t t = 0; t < report.threadCounts.size(); ++t)
            limit.push_back(t < level.copyLimit.size()
                                ? Fixed(level.copyLimit[t].TotalBytesPerSecond() / kGiga, 2) + " " +
                                      level.copyLimitMove[t]
                                : "-");
        table.push_back(limit);
        // Looping over pointers avoids copying the two rows into the list.
        for (const ScalingRow* kernel : {&level.readOnly, &level.writeOnly}) {
            // In a run with a mix the kernels still move fixed blocks, so their rows say so.
            std::vector<std::string> cells{kernel->name + (mix ? " (fixed)" : "")};
            for (const int threads : report.threadCounts) cells.push_back(Cell(PointAt(kernel->points, threads), level, false));
            table.push_back(cells);
        }
        for (const std::string& line : TextTable(table, {2, 2, true})) out << line << "\n";
        for (const ScalingRow& row : level.candidates)
            if (row.failed) out << EscapedText(row.name) << ": " << EscapedText(row.message) << "\n";
    }
    out << "\nHow checked: perf/scaling_check measures glibc's memmove and the two kernels with a plain\n"
           "pinned-thread harness of its own, interleaved with these figures; the README gives the ratios.\n";
    return out.str();
}

namespace {

// What is written of each point besides the point itself.
struct PointLabel {
    // The role is "copy limit", "candidate" or the kernel's own name. copy names the move that
    // reached the limit, and is empty for kernels and candidates.
    std::string move, role, copy;
    std::string mix;  // empty where the sizes were fixed
    std::optional<double> share;  // of the copy limit: candidates over the limit's sizes only
    // Points to a string literal, so nobody has to own or free it.
    const char* counted;          // what its bytes a second count
};

// visit(level, point, label) for every point of the report.
template <class Visit>
void ForEachPoint(const ScalingReport& report, Visit&& visit) {
    // The order within a level is the copy limit, the two kernels, then the candidates, and it
    // becomes the order of the JSON entries and CSV rows. Failed points are visited too, and each
    // visitor handles them. A label is a temporary that ends with its visit, so a visitor must
    // copy what it keeps.
    for (const LevelReport& level : report.levels) {
        // Needs the index, since the name of the move lies in a parallel list.
        for (size_t t = 0; t < level.copyLimit.size(); ++t)
            visit(level, level.copyLimit[t],
                  PointLabel{"copy limit", "copy limit", level.copyLimitMove[t], report.mix, std::nullopt,
                             "bytes moved"});
        // A kernel only reads or only writes: its bytes are no copy's, and no share of one.
        for (const ScalingRow* kernel : {&level.readOnly, &level.writeOnly})
            for (const ScalingPoint& point : kernel->points)
                visit(level, point,
                      PointLabel{kernel->name, kernel->name, "", "", std::nullopt,
                                 kernel == &level.readOnly ? "bytes read" : "bytes written"});
        // Candidates are the one group given a share, because they ran over the same sizes as the
        // limit.
        for (const ScalingRow& row : level.candidates)
            for (const ScalingPoint& point : row.points)
                visit(level, point,
                      PointLabel{row.name, "candidate", "", report.mix, ScalingReport::ShareOfLimit(level, point),
                                 "bytes moved"});
    }
}

// One point as a result entry: a figure of its own, with one repetition.
ResultEntry Entry(const LevelReport& level, const ScalingPoint& point, const PointLabel& label, uint64_t seed) {
    const std::string& mix = label.mix;
    ResultEntry entry;
    entry.family = label.move;
    // The mix is part of the name when there is one: Move_X at DRAM with 8 threads and a mix M
    // becomes "Move_X/Scaling/M/DRAM/threads:8". Kernels carry an empty mix in their label, so
    // their names stay the same in both kinds of run.
    entry.name = label.move + "/Scaling/" + (mix.empty() ? "" : mix + "/") +
                 std::string(scaling::LevelName(level.level)) + "/threads:" + std::to_string(point.threads);
    entry.threads = point.threads;
    entry.aggregated = true;
    // A failed point keeps its name, family and thread count, but gets the error in place of times
    // and counters.
    if (point.failed) {
        entry.error = point.message;
        return entry;
    }
    const int64_t calls = point.Calls();
    double seconds = 0;
    for (const auto& thread : point.perThread) seconds += thread.seconds;
    // Per call, as one thread sees it: its time over its calls, averaged.
    entry.iterations = calls;
    // Adds up the time of the threads, not the elapsed time. Two threads of 1 s each with
    // 4,000,000 calls together give 2e9 / 4e6 = 500 ns per call, where elapsed time would give
    // 250. Without calls the result is 0, which avoids a division by zero.
    entry.nanoseconds = calls > 0 ? seconds * 1e9 / static_cast<double>(calls) : 0;
    std::vector<ResultCounter>& counters = entry.counters;
    counters = {{"bytes_per_second", point.TotalBytesPerSecond(), true},
                {"bytes_counted", std::string(label.counted)},
                {"bytes_per_second_per_thread", point.MeanBytesPerSecondPerThread(), true},
                {"slowest_thread_share", point.SlowestShare()},
                {"fastest_thread_share", point.FastestShare()}};
    if (label.share) counters.push_back({"share_of_copy_limit", *label.share});
    // Decided by the point's label rather than by the report, so kernels in a run with a mix are
    // still written as fixed. A mix has no single block size, and gives its working set, name and
    // seed instead.
    if (mix.empty()) {
        counters.push_back({"buffer_bytes", uint64_t{point.plan.bufferBytes}});
        counters.push_back({"block_bytes", uint64_t{point.plan.block}});
        counters.push_back({"sizes", std::string("fixed")});
    } else {
        counters.push_back({"working_set_bytes", scaling::MixWorkingSetBytes(point.plan)});
        counters.push_back({"buffer_bytes", point.mixBufferBytes});
        counters.push_back({"sizes", std::string("mix")});
        counters.push_back({"mix", mix});
        counters.push_back({"seed", seed});
    }
    counters.push_back({"role", label.role});
    if (!label.copy.empty()) counters.push_back({"copy", label.copy});
    return entry;
}

}  // namespace

// Collects one entry per visited point. The report's seed is passed along separately because the
// label does not hold it.
std::vector<ResultEntry> ScalingEntries(const ScalingReport& report) {
    std::vector<ResultEntry> entries;
    ForEachPoint(report, [&](const LevelReport& level, const ScalingPoint& point, const PointLabel& label) {
        entries.push_back(Entry(level, point, label, report.seed));
    });
    return entries;
}

std::string ScalingJson(const ScalingReport& report, const RunContext& context) {
    Json benchmarks = Json::array();
    AppendEntries(benchmarks, WithAggregates(ScalingEntries(report)));
    Json root = {{"context", ContextJson(context)}, {"benchmarks", benchmarks}};
    // Added after the shared context is built, as the duration belongs to scaling runs. The
    // ordered JSON type keeps fields in the order of insertion.
    root["context"]["scaling_seconds_per_figure"] = report.durationSeconds;
    return DocumentText(root);
}

std::string ScalingCsv(const ScalingReport& report) {
    // Its lines end in LF, as they always have.
    constexpr std::string_view kLineEnd = "\n";
    std::string out;
    AppendCsvRow(out,
                 {"move", "role", "copy", "level", "threads", "status", "bytes_per_second",
                  "bytes_per_second_per_thread", "slowest_thread_share", "fastest_thread_share",
                  "share_of_copy_limit", "buffer_bytes", "block_bytes", "sizes", "mix", "seed", "message"},
                 kLineEnd);
    // Each row must come to the 17 cells of the heading: six here, seven figures, four at the end.
    ForEachPoint(report, [&](const LevelReport& level, const ScalingPoint& point, const PointLabel& label) {
        const bool fixed = label.mix.empty();
        std::vector<std::string> row{label.move, label.role, label.copy, std::string(scaling::LevelName(level.level)),
                                     std::to_string(point.threads), point.failed ? "Failed" : "Measured"};
        if (point.failed) {
            // Pads with as many empty cells as the other branch adds, five figures and two sizes,
            // so that the message still lands in the last column.
            row.resize(row.size() + 7);
        } else {
            row.insert(row.end(), {Fixed(point.TotalBytesPerSecond(), 0), Fixed(point.MeanBytesPerSecondPerThread(), 0),
                                   Fixed(point.SlowestShare(), 4), Fixed(point.FastestShare(), 4),
                                   label.share ? Fixed(*label.share, 4) : ""});
            // With a mix the buffer is the one the mix ran in, and the block stays empty because
            // the sizes vary.
            row.insert(row.end(), {fixed ? std::to_string(point.plan.bufferBytes) : std::to_string(point.mixBufferBytes),
                                   fixed ? std::to_string(point.plan.block) : ""});
        }
        // The seed is left empty for fixed sizes, where no sizes are drawn, and the message is
        // filled for failed points alone.
        row.insert(row.end(), {fixed ? "fixed" : "mix", label.mix, fixed ? "" : std::to_string(report.seed),
                               point.failed ? point.message : ""});
        AppendCsvRow(out, row, kLineEnd);
    });
    return out;
}

}  // namespace ostrel::report

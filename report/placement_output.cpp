// SPDX-License-Identifier: Apache-2.0
#include "report/placement_output.h"

#include <sstream>

#include "placement/slow_windows.h"
#include "platform/escaped_text.h"
#include "report/csv_field.h"
#include "report/json_writer.h"
#include "report/number_text.h"
#include "report/text_table.h"

namespace ostrel::report {

namespace {

using placement::PlacementPoint;
using placement::PlacementReport;
using placement::PlacementResult;
using placement::PlacementSeries;
using placement::SlowWindow;
using Json = nlohmann::ordered_json;

// Windows shown per series in the table; the JSON has them all.
constexpr size_t kWindowsShown = 4;

// Renders one placement report as a text table, as JSON or as CSV. Each form walks the results,
// their series and their points in the same order, and gives a failed result one row or entry and
// its message in place of measurements. Rates reduces a series to offsets and rates, from which
// the typical rate and the slow windows are worked out, so the three forms judge a series by the
// same figure. The table is rounded for reading, the JSON lists every window, and the CSV marks
// single points.
std::vector<placement::RatePoint> Rates(const PlacementSeries& series) {
    std::vector<placement::RatePoint> rates;
    for (const PlacementPoint& point : series.points) rates.push_back({point.offset, point.bytesPerSecond});
    return rates;
}

std::string Mb(double bytesPerSecond) {
    // Whole decimal megabytes: 12345678901 bytes a second gives "12346".
    return FixedDecimals(bytesPerSecond / 1e6, 0);
}

std::string Percent(double share) {
    // A share of 0.873 gives "87 %".
    return FixedDecimals(share * 100, 0) + " %";
}

std::string Range(const SlowWindow& window) {
    // A window of one offset is written as "64", a wider one as "64-128".
    return window.from == window.to ? std::to_string(window.from)
                                    : std::to_string(window.from) + "-" + std::to_string(window.to);
}

std::string WindowsCell(const std::vector<SlowWindow>& windows, double typical) {
    if (windows.empty()) return "none";
    std::string text;
    // typical must be above 0, which PlacementText checks before the call. A window from 64 to 128
    // whose lowest rate is 7e9 against a typical 1e10 reads "64-128: 70 %". Windows keep the order
    // they come in, so the ones shown are the first.
    for (size_t w = 0; w < windows.size() && w < kWindowsShown; ++w)
        text += (w == 0 ? "" : "; ") + Range(windows[w]) + ": " + Percent(windows[w].lowest / typical);
    // Six windows end in "; 2 more", so that the reader knows the list was cut.
    if (windows.size() > kWindowsShown) text += "; " + std::to_string(windows.size() - kWindowsShown) + " more";
    return text;
}

std::string EntryName(const PlacementResult& result, const PlacementSeries& series, const PlacementPoint& point) {
    // The size is in plain bytes and each point has its own offset, so the points of a series get
    // different names.
    return result.candidate + "/Placement/" + std::to_string(series.size) + "/" +
           placement::DirectionName(series.direction) + "/offset:" + std::to_string(point.offset);
}

}  // namespace

std::string PlacementText(const PlacementReport& report) {
    std::ostringstream out;
    // The figures in this text come from the report and the shared constants, so it follows the
    // settings of the run. The span time is the seconds per point over its spans: 0.01 s in 5
    // spans reads "2.00 ms".
    out << "Placement: MB/s (10^6 bytes a second) of each move with its destination at each offset\n"
           "past its source modulo "
        << placement::kPage << ", every offset up to " << report.near << " and from " << placement::kPage - report.near
        << ", every " << report.step << " in between;\n"
           "the source at the start of a page. Forward: disjoint blocks. Backward: the destination\n"
           "above the source by the offset (by "
        << placement::kPage << " at offset 0), less than the count. Each point is the\n"
           "median of "
        << report.spansPerPoint << " spans of about " << FixedDecimals(report.secondsPerPoint * 1e3 / report.spansPerPoint, 2)
        << " ms. Typical: the median at the multiples of " << report.step
        << ". Slow windows:\nneighbouring offsets below " << Percent(placement::kSlowShare)
        << " of the typical rate, slowest first, each with its slowest\npoint's share of it.\n\n";
    std::vector<std::vector<std::string>> table{
        {"Move", "Size", "Direction", "Typical MB/s", "Slowest MB/s (offset)", "Slow windows"}};
    for (const PlacementResult& result : report.results) {
        if (result.failed) {
            // Filled up to six cells like every other row; the reason follows below the table,
            // where its length cannot widen a column.
            table.push_back({EscapedText(result.candidate), "Failed", "", "", "", ""});
            continue;
        }
        for (const PlacementSeries& series : result.series) {
            const std::vector<placement::RatePoint> rates = Rates(series);
            const double typical = placement::TypicalRate(rates, report.step);
            // Stays null for a series without points, whose cell then shows "-". Of several
            // equally slow points the first is kept.
            const PlacementPoint* slowest = nullptr;
            for (const PlacementPoint& point : series.points)
                if (slowest == nullptr || point.bytesPerSecond < slowest->bytesPerSecond) slowest = &point;
            // A typical rate of 0 shows "-" for the windows, since the shares would be divided by
            // it.
            table.push_back({EscapedText(result.candidate), ByteSizeText(series.size),
                             placement::DirectionName(series.direction), Mb(typical),
                             slowest ? Mb(slowest->bytesPerSecond) + " (" + std::to_string(slowest->offset) + ")"
                                     : "-",
                             typical > 0 ? WindowsCell(placement::SlowWindows(rates, report.step), typical) : "-"});
        }
    }
    for (const std::string& line : TextTable(table, {2, 2, false})) out << line << "\n";
    // Candidate and message are escaped for printing here, while the JSON and CSV forms are given
    // the raw texts.
    for (const PlacementResult& result : report.results)
        if (result.failed) out << EscapedText(result.candidate) << ": " << EscapedText(result.message) << "\n";
    return out.str();
}

std::string PlacementJson(const PlacementReport& report, const RunContext& context) {
    // Windows get an array of their own because an entry of benchmarks stands for one measured
    // point. Both start as arrays, so an empty report writes [] and not null.
    Json benchmarks = Json::array(), windows = Json::array();
    for (size_t family = 0; family < report.results.size(); ++family) {
        const PlacementResult& result = report.results[family];
        // The fields shared by measured and failed entries. The family index is the position in
        // the results, so a failed candidate keeps its number and the later ones do not move up.
        const auto base = [&](const std::string& name, int instance) {
            return Json{{"name", name},       {"family_index", family},   {"per_family_instance_index", instance},
                        {"run_name", name},   {"run_type", "iteration"}, {"repetitions", 1},
                        {"repetition_index", 0}, {"threads", 1}};
        };
        // One entry for the whole candidate, without size or direction, with the times at 0 next
        // to the error so that the usual fields are still there.
        if (result.failed) {
            Json entry = base(result.candidate + "/Placement", 0);
            entry["error_occurred"] = true;
            entry["error_message"] = result.message;
            entry["iterations"] = 0;
            entry["real_time"] = 0;
            entry["cpu_time"] = 0;
            entry["time_unit"] = "ns";
            benchmarks.push_back(entry);
            continue;
        }
        // Counts on through all series of the candidate: two series of three points get 0 to 5.
        int instance = 0;
        for (const PlacementSeries& series : result.series) {
            for (const PlacementPoint& point : series.points) {
                Json entry = base(EntryName(result, series, point), instance++);
                // The time of one call in nanoseconds: 0.002 s over 1000 calls is 2000. A point
                // without calls gets 0. Only one time is measured, so it fills both real_time and
                // cpu_time.
                const double time = point.calls > 0 ? point.seconds * 1e9 / static_cast<double>(point.calls) : 0;
                entry["iterations"] = point.calls;
                entry["real_time"] = time;
                entry["cpu_time"] = time;
                entry["time_unit"] = "ns";
                entry["bytes_per_second"] = point.bytesPerSecond;
                entry["size"] = series.size;
                entry["direction"] = placement::DirectionName(series.direction);
                entry["offset"] = point.offset;
                entry["distance"] = point.distance;
                benchmarks.push_back(entry);
            }
            const std::vector<placement::RatePoint> rates = Rates(series);
            const double typical = placement::TypicalRate(rates, report.step);
            // Each window carries its series' typical rate, so a reader can work out the share
            // without going through the points again.
            for (const SlowWindow& window : placement::SlowWindows(rates, report.step))
                windows.push_back({{"move", result.candidate},
                                   {"size", series.size},
                                   {"direction", placement::DirectionName(series.direction)},
                                   {"from", window.from},
                                   {"to", window.to},
                                   {"points", window.points},
                                   {"lowest_bytes_per_second", window.lowest},
                                   {"lowest_offset", window.lowestOffset},
                                   {"typical_bytes_per_second", typical}});
        }
    }
    Json root = {{"context", ContextJson(context)}, {"benchmarks", benchmarks}, {"slow_windows", windows}};
    // Added after ContextJson has filled the object, so these keys stand at the end of the context
    // and do not appear in the other JSON files.
    root["context"]["placement_seconds_per_point"] = report.secondsPerPoint;
    root["context"]["placement_spans_per_point"] = report.spansPerPoint;
    root["context"]["placement_slow_share"] = placement::kSlowShare;
    return DocumentText(root);
}

std::string PlacementCsv(const PlacementReport& report) {
    std::ostringstream out;
    out << "move,size,direction,offset,distance,status,bytes_per_second,calls,seconds,slow,message\n";
    for (const PlacementResult& result : report.results) {
        if (result.failed) {
            // The commas keep the eleven columns of the header: four empty fields before the
            // status, four between it and the message.
            out << CsvField(result.candidate) << ",,,,,Failed,,,,," << CsvField(result.message) << "\n";
            continue;
        }
        for (const PlacementSeries& series : result.series) {
            // The same threshold for every point of the series. With a typical rate of 0 the limit
            // is 0 too, and no point is marked slow.
            const double limit = placement::kSlowShare * placement::TypicalRate(Rates(series), report.step);
            // The rate is rounded to whole bytes a second, while the seconds keep all the digits
            // needed to read back the same value. The slow mark compares the unrounded rate, and
            // the comma at the end leaves the message field empty.
            for (const PlacementPoint& point : series.points)
                out << CsvField(result.candidate) << "," << series.size << ","
                    << placement::DirectionName(series.direction) << "," << point.offset << "," << point.distance
                    << ",Measured," << FixedDecimals(point.bytesPerSecond, 0) << "," << point.calls << ","
                    << ShortestText(point.seconds) << "," << (point.bytesPerSecond < limit ? 1 : 0) << ",\n";
        }
    }
    return out.str();
}

}  // namespace ostrel::report

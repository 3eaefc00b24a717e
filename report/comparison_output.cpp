#include "report/comparison_output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/escaped_text.h"
#include "report/csv_field.h"

namespace ostrel {

namespace {

using Status = ComparisonCell::Status;

std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The shortest text that reads back as the same double.
std::string NumberText(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string OrUnknown(const std::string& text) {
    return text.empty() ? "?" : EscapedText(text);
}

std::optional<double> ClockNumber(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string StatusName(Status status) {
    switch (status) {
        case Status::Measured:
            return "measured";
        case Status::Failed:
            return "failed";
        case Status::Missing:
            break;
    }
    return "missing";
}

std::string Padded(const std::string& text, size_t width, bool right = false) {
    const size_t shown = DisplayWidth(text);
    const std::string fill(width > shown ? width - shown : 0, ' ');
    return right ? fill + text : text + fill;
}

// The cells of one run, as aligned texts: mark, sum, rank, ratio.
std::vector<std::string> ColumnCells(const Comparison& comparison, size_t run) {
    size_t sumWidth = 0, rankWidth = 0;
    for (const auto& row : comparison.cells) {
        const ComparisonCell& cell = row[run];
        if (cell.status != Status::Measured) continue;
        sumWidth = std::max(sumWidth, Formatted("%.0f", cell.sum).size());
        rankWidth = std::max(rankWidth, std::to_string(cell.rank).size() + 1);
    }
    std::vector<std::string> texts;
    for (const auto& row : comparison.cells) {
        const ComparisonCell& cell = row[run];
        std::string text = cell.best ? "* " : "  ";
        if (cell.status == Status::Measured)
            text += Padded(Formatted("%.0f", cell.sum), sumWidth, true) + " " +
                    Padded("#" + std::to_string(cell.rank), rankWidth, true) + " " +
                    (cell.ratio ? Formatted("%.2f", *cell.ratio) : "-");
        else
            text += cell.status == Status::Failed ? "Failed" : "-";
        texts.push_back(text);
    }
    return texts;
}

std::string WithoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::vector<std::string> ComparisonTextLines(const Comparison& comparison) {
    std::vector<std::vector<std::string>> table{{"Run"}, {"Class"}, {"Clock"}, {"Date"}};
    for (const std::string& name : comparison.candidates) table.push_back({EscapedText(name)});
    for (size_t run = 0; run < comparison.runs.size(); ++run) {
        const ComparisonRun& header = comparison.runs[run];
        table[0].push_back(std::to_string(run + 1));
        table[1].push_back(OrUnknown(header.processorClass));
        table[2].push_back(header.clockMhz.empty() ? "?" : EscapedText(header.clockMhz) + " MHz");
        table[3].push_back(OrUnknown(header.date));
        const auto cells = ColumnCells(comparison, run);
        for (size_t row = 0; row < cells.size(); ++row) table[4 + row].push_back(cells[row]);
    }
    std::vector<size_t> widths;
    for (const auto& line : table)
        for (size_t column = 0; column < line.size(); ++column) {
            if (widths.size() <= column) widths.push_back(0);
            widths[column] = std::max(widths[column], DisplayWidth(line[column]));
        }
    std::vector<std::string> lines;
    for (const auto& line : table) {
        std::string text;
        for (size_t column = 0; column < line.size(); ++column)
            text += Padded(line[column], widths[column] + (column == 0 ? 2 : 3));
        lines.push_back(WithoutTrailingBlanks(text));
    }
    lines.emplace_back();
    lines.push_back("Cells: " + comparison.cellMeaning + " (larger is better), the rank in the");
    lines.push_back("run, the ratio to " + EscapedText(comparison.baseline) +
                    "; * the best of the run. Several sums of one");
    lines.push_back("candidate in a run give their median.");
    for (size_t run = 0; run < comparison.runs.size(); ++run)
        lines.push_back("Run " + std::to_string(run + 1) + ": " +
                        EscapedText(comparison.runs[run].source));
    return lines;
}

std::vector<std::string> ComparisonCsvLines(const Comparison& comparison) {
    std::vector<std::string> lines{
        "run,source,class,clock_mhz,date,candidate,status,sum,sums,rank,ratio,best"};
    for (size_t row = 0; row < comparison.candidates.size(); ++row)
        for (size_t run = 0; run < comparison.runs.size(); ++run) {
            const ComparisonRun& header = comparison.runs[run];
            const ComparisonCell& cell = comparison.cells[row][run];
            const bool measured = cell.status == Status::Measured;
            const auto clock = ClockNumber(header.clockMhz);
            lines.push_back(
                std::to_string(run + 1) + "," + CsvField(EscapedText(header.source)) + "," +
                CsvField(EscapedText(header.processorClass)) + "," +
                (clock ? NumberText(*clock) : "") + "," + CsvField(EscapedText(header.date)) + "," +
                CsvField(EscapedText(comparison.candidates[row])) + "," + StatusName(cell.status) +
                "," + (measured ? NumberText(cell.sum) : "") + "," + std::to_string(cell.sums) +
                "," + (measured ? std::to_string(cell.rank) : "") + "," +
                (cell.ratio ? NumberText(*cell.ratio) : "") + "," + (cell.best ? "true" : "false"));
        }
    return lines;
}

std::string ComparisonJsonText(const Comparison& comparison) {
    using json = nlohmann::ordered_json;  // keys in the order written
    json runs = json::array();
    for (size_t run = 0; run < comparison.runs.size(); ++run) {
        const ComparisonRun& header = comparison.runs[run];
        const auto clock = ClockNumber(header.clockMhz);
        runs.push_back({{"run", run + 1},
                        {"source", EscapedText(header.source)},
                        {"class", EscapedText(header.processorClass)},
                        {"clock_mhz", clock ? json(*clock) : json(nullptr)},
                        {"date", EscapedText(header.date)}});
    }
    json candidates = json::array();
    for (size_t row = 0; row < comparison.candidates.size(); ++row) {
        json cells = json::array();
        for (size_t run = 0; run < comparison.runs.size(); ++run) {
            const ComparisonCell& cell = comparison.cells[row][run];
            json entry = {{"run", run + 1}, {"status", StatusName(cell.status)}};
            if (cell.status == Status::Measured) {
                entry["sum"] = cell.sum;
                entry["sums"] = cell.sums;
                entry["rank"] = cell.rank;
                entry["ratio"] = cell.ratio ? json(*cell.ratio) : json(nullptr);
                entry["best"] = cell.best;
            }
            cells.push_back(std::move(entry));
        }
        candidates.push_back(
            {{"name", EscapedText(comparison.candidates[row])}, {"cells", std::move(cells)}});
    }
    const json document = {{"baseline", EscapedText(comparison.baseline)},
                           {"runs", std::move(runs)},
                           {"candidates", std::move(candidates)}};
    return document.dump(2);
}

}  // namespace ostrel

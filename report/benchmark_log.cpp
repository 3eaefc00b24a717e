// SPDX-License-Identifier: Apache-2.0
#include "report/benchmark_log.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "report/input_file.h"
#include "sysinfo/cpu_info.h"

namespace ostrel {

namespace {

// Turns the text of a benchmark log into blocks of results, and finds the processor class in a
// log's file name and the clock in a CPU description. ReadBenchmarkLog drives the parsing: a line
// that looks like a first header closes the open block and is parsed together with its successor,
// while other lines go through ReadReportLine into the block. The header helpers cut pieces off a
// string_view as they match, so their order follows the layout of the line. Text that cannot be
// parsed becomes a diagnostic and reading goes on.
constexpr size_t kMaxNameBytes = 256;
constexpr size_t kMaxNumberDigits = 20;

// Cuts prefix off text when text starts with it.
bool Consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The text up to the first separator, which is consumed as well.
std::optional<std::string_view> Until(std::string_view& text, std::string_view separator) {
    const size_t at = text.find(separator);
    // Without the separator, text stays uncut.
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, at);
    text.remove_prefix(at + separator.size());
    return part;
}

// Every report line holds a tab after the candidate's name (names are printable
// ASCII), and no header line does: whatever a name says, its line is no header.
bool IsHeaderLine1(std::string_view line) {
    return line.find('\t') == std::string_view::npos && line.starts_with("[") &&
           line.find("] Running \"") != std::string_view::npos;
}

bool HasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// "date time": a short date and a long time, each with a digit.
bool IsDateTime(std::string_view text) {
    const size_t blank = text.find(' ');
    return blank != std::string_view::npos && HasDigit(text.substr(0, blank)) &&
           HasDigit(text.substr(blank + 1));
}

// "[date time] Running "program" kind version V with compiler settings: "S"."
bool ReadHeaderLine1(std::string_view line, LogBlock& block) {
    if (!Consume(line, "[")) return false;
    const auto dateTime = Until(line, "] Running \"");
    if (!dateTime || !IsDateTime(*dateTime)) return false;
    // The program's file name ends at the first "<kind> version" after it.
    std::string_view kind;
    // npos is the largest size_t, so a marker that is not found cannot pass found < at, and the
    // earlier of the two markers wins.
    size_t at = std::string_view::npos, markerSize = 0;
    for (std::string_view candidate : {"benchmark", "validation"}) {
        const std::string marker = "\" " + std::string(candidate) + " version ";
        const size_t found = line.find(marker);
        if (found < at) {
            at = found;
            kind = candidate;
            markerSize = marker.size();
        }
    }
    if (at == std::string_view::npos) return false;
    const std::string_view program = line.substr(0, at);
    line.remove_prefix(at + markerSize);
    const auto version = Until(line, " with compiler settings: \"");
    // Until has consumed the opening quote of the settings, so the rest must end in their closing
    // quote and full stop, which are cut off below.
    if (!version || version->empty() || version->find(' ') != std::string_view::npos ||
        program.empty() || !line.ends_with("\"."))
        return false;
    line.remove_suffix(2);
    // Filled in after the last check, so a rejected line leaves these fields untouched.
    block.dateTime = *dateTime;
    block.runKind = kind;
    block.programFileName = program;
    block.programVersion = *version;
    block.buildSettings = line;
    return true;
}

// "OS: "os". CPU :"description / features"."
bool ReadHeaderLine2(std::string_view line, LogBlock& block) {
    if (!Consume(line, "OS: \"") || !line.ends_with("\".")) return false;
    line.remove_suffix(2);
    // Searching from the end lets the OS text contain the same marker; the last one counts.
    const size_t cpu = line.rfind("\". CPU :\"");
    if (cpu == std::string_view::npos) return false;
    const std::string_view os = line.substr(0, cpu);
    line.remove_prefix(cpu + std::string_view("\". CPU :\"").size());
    // Likewise the last " / " splits, so "A / B / SSE2" gives the description "A / B" and the
    // features "SSE2".
    const size_t slash = line.rfind(" / ");
    if (slash == std::string_view::npos) return false;
    block.osVersion = os;
    block.cpuDescription = line.substr(0, slash);
    block.cpuFeatures = line.substr(slash + 3);
    return true;
}

// Splits at tabs and keeps empty fields, so n tabs give n + 1 fields. The views point into line's
// text.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// A fixed-point value with 0 decimals: decimal digits only.
std::optional<double> WholeNumber(std::string_view text) {
    // The digit check comes before from_chars, which would also accept a minus sign, a fraction,
    // an exponent, "inf" or "nan".
    if (text.empty() || text.size() > kMaxNumberDigits) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The error of a sum against its five parts that the rounding of the six texts
// allows: half a unit each, or half of the ninth significant digit.
bool SumMatchesParts(const LogReportLine& line) {
    // Parts of 100, 200, 300, 400 and 500 add up to 1500: a sum of 1503 still passes, 1504 does
    // not. The relative term matters for large values, where 3 alone would be too strict.
    double parts = 0;
    for (double w : line.weighted) parts += w;
    return std::fabs(line.sum - parts) <= 3 + 3e-8 * std::max(line.sum, parts);
}

// Result and Failed lines end up in the block, Passed lines are dropped, and Malformed ones come
// with a problem text.
enum class LineKind { Result, Failed, Passed, Malformed };

// Sets problem for Malformed alone. result may be partly filled by then, so the caller must not
// use it in that case.
LineKind ReadReportLine(std::string_view text, LogReportLine& result, std::string& problem) {
    const auto fields = Fields(text);
    // The two-field form has to be tested before the field count, which would reject it. Any other
    // two-field line falls through to that check.
    if (fields.size() == 2 && (fields[1] == "Failed" || fields[1] == "Passed")) {
        if (fields[0].empty() || fields[0].size() > kMaxNameBytes) {
            problem = "the candidate's name is empty or too long";
            return LineKind::Malformed;
        }
        result.name = fields[0];
        return fields[1] == "Failed" ? LineKind::Failed : LineKind::Passed;
    }
    if (fields.size() != 8) {
        problem = "not a report line: " + std::to_string(fields.size()) + " tab-separated fields";
        return LineKind::Malformed;
    }
    if (fields[0].empty() || fields[0].size() > kMaxNameBytes) {
        problem = "the candidate's name is empty or too long";
        return LineKind::Malformed;
    }
    const std::string_view digit = fields[1];
    if (digit.size() != 1 ||
        !((digit[0] >= '0' && digit[0] <= '9') || (digit[0] >= 'A' && digit[0] <= 'F'))) {
        problem = "field 2 is not one hexadecimal digit";
        return LineKind::Malformed;
    }
    result.name = fields[0];
    // Digits sort below letters in ASCII, so one comparison tells them apart: '7' gives 7, 'C'
    // gives 12.
    result.addressDigit = digit[0] <= '9' ? digit[0] - '0' : digit[0] - 'A' + 10;
    // Fields 3 to 7, counted from 1, are the weighted results and field 8 is the sum, hence 3 + i
    // in the message.
    for (size_t i = 0; i < 6; ++i) {
        const auto value = WholeNumber(fields[2 + i]);
        if (!value) {
            problem = "field " + std::to_string(3 + i) + " is not a whole number";
            return LineKind::Malformed;
        }
        (i < 5 ? result.weighted[i] : result.sum) = *value;
    }
    if (!SumMatchesParts(result)) {
        problem = "the sum does not match the five weighted results";
        return LineKind::Malformed;
    }
    return LineKind::Result;
}

}  // namespace

BenchmarkLog ReadBenchmarkLog(const std::string& fileName, std::string_view text,
                              std::vector<Diagnostic>& diagnostics) {
    BenchmarkLog log;
    log.processorClass = ProcessorClassOfLogName(fileName);
    FileDiagnostics problems(fileName, diagnostics);
    const auto lines = SplitLines(text, fileName, diagnostics);

    // A block runs from its header to the next header; the empty line that ends it
    // is expected last. Lines of a block whose header is unreadable are skipped with it.
    std::optional<LogBlock> block;
    // Set after an unreadable header, so that the lines below it are not each reported as outside
    // any block.
    bool skipping = false;
    bool lastLineEmpty = true;
    const auto close = [&] {
        if (block) {
            // lastLineEmpty must still describe the line before the new header here, so close()
            // has to run before the loop updates it.
            block->complete = lastLineEmpty;
            if (!block->complete)
                problems.Add(block->line,
                             "block does not end with an empty line (file cut short?)");
            log.blocks.push_back(std::move(*block));
        }
        block.reset();
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const size_t number = i + 1;
        // Tested before the header check, so an overlong line never starts a block. It also counts
        // as not empty: a block that ends with one is incomplete.
        if (line.size() > kMaxLineBytes) {
            problems.Add(number,
                         "line longer than " + std::to_string(kMaxLineBytes) + " bytes; skipped");
            lastLineEmpty = false;
            continue;
        }
        if (IsHeaderLine1(line)) {
            close();
            LogBlock next;
            next.line = number;
            if (!ReadHeaderLine1(line, next)) {
                problems.Add(number, "block skipped: its first header line cannot be read");
                // close() has already emptied block, so nothing below can be added to the previous
                // one.
                skipping = true;
            } else if (i + 1 >= lines.size() || !ReadHeaderLine2(lines[i + 1], next)) {
                // i is not advanced here, so the next line is looked at again and may itself be a
                // first header.
                problems.Add(number + 1,
                             "block skipped: its second header line (OS and CPU) cannot be read");
                skipping = true;
            } else {
                block = std::move(next);
                skipping = false;
                // The second header line has been used up.
                ++i;
            }
            lastLineEmpty = false;
            continue;
        }
        // An empty line does not close the block; report lines after it still belong to the block.
        // What counts is whether the last line before the next header or the end of the text is
        // empty.
        lastLineEmpty = line.empty();
        if (line.empty() || skipping) continue;
        if (!block) {
            problems.Add(number, "line outside any block; skipped");
            continue;
        }
        LogReportLine result;
        result.line = number;
        std::string problem;
        switch (ReadReportLine(line, result, problem)) {
            case LineKind::Result:
                block->results.push_back(std::move(result));
                break;
            case LineKind::Failed:
                block->failed.push_back(std::move(result.name));
                break;
            case LineKind::Passed:
                break;
            case LineKind::Malformed:
                problems.Add(number, problem + "; skipped");
                break;
        }
    }
    // The last block has no header after it to close it, and closing may add a diagnostic, so this
    // comes before Finish.
    close();
    // 0 stands for the file as a whole, as lines count from 1.
    if (lines.empty()) problems.Add(0, "empty file");
    problems.Finish();
    return log;
}

std::string ProcessorClassOfLogName(const std::string& fileName) {
    // Only the last path component is searched, so a directory containing "_Benchmark_" has no
    // effect. name views file, which has to stay alive until the return.
    const std::string file = std::filesystem::path(fileName).filename().string();
    const std::string_view name = file;
    const size_t at = name.find("_Benchmark_");
    if (at == std::string_view::npos) return {};
    std::string_view stem = name.substr(at + std::string_view("_Benchmark_").size());
    if (stem.ends_with(".txt")) stem.remove_suffix(4);
    // A target must fill the stem or be followed by "_", so one cannot match the beginning of a
    // longer word. Where several match, the longest wins, whatever their order in TargetNames;
    // with none the result is empty.
    std::string_view best;
    for (std::string_view target : TargetNames)
        if ((stem == target || stem.starts_with(std::string(target) + "_")) &&
            target.size() > best.size())
            best = target;
    return std::string(best);
}

// Walks back from the last " MHz" over digits and at most one '.' or ',', then checks what it
// stopped at.
std::string DescriptionClockMhz(std::string_view description) {
    const size_t mhz = description.rfind(" MHz");
    if (mhz == std::string_view::npos) return {};
    size_t start = mhz;
    bool separator = false;
    while (start > 0) {
        const char c = description[start - 1];
        if (c >= '0' && c <= '9') {
            --start;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            --start;
        } else {
            break;
        }
    }
    const std::string_view number = description.substr(start, mhz - start);
    // The number must follow a blank or start the text, and begin and end with a digit. "1.2.3
    // MHz" stops at the second separator and gives nothing, as does ".5 MHz".
    if ((start > 0 && description[start - 1] != ' ') || number.empty() || number.front() < '0' ||
        number.front() > '9' || number.back() < '0' || number.back() > '9')
        return {};
    return std::string(number);
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reads the program's benchmark (and validation) logs: blocks of two header lines,
// the report page and an empty line, in the form Bench All writes them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"

namespace ostrel {

// A benchmark line of the report page: its eight fields.
struct LogReportLine {
    size_t line = 0;  // in its file, 1-based
    std::string name;
    int addressDigit = 0;
    std::array<double, 5> weighted{};
    double sum = 0;
};

struct LogBlock {
    size_t line = 0;       // of the first header line
    std::string runKind;   // "benchmark" or "validation"
    std::string dateTime;  // the date and the time as the header writes them
    std::string programFileName;
    std::string programVersion;
    std::string buildSettings;
    std::string osVersion;
    std::string cpuDescription;
    std::string cpuFeatures;
    std::vector<LogReportLine> results;
    std::vector<std::string> failed;  // names of the "Failed" lines
    bool complete = true;             // ended by its empty line
};

struct BenchmarkLog {
    std::string processorClass;  // from the file name; empty when the name does not say
    std::vector<LogBlock> blocks;
};

// Every readable block of text, the log file fileName. Lines that are neither
// header nor report lines, and blocks whose header cannot be read, are left out
// with a diagnostic naming the file and the line.
BenchmarkLog ReadBenchmarkLog(const std::string& fileName, std::string_view text,
                              std::vector<Diagnostic>& diagnostics);

// The processor class a log's name carries ("Move_9.4.1_Benchmark_Blended_SSE2_Intel_F6_M15.txt"
// gives "Blended_SSE2"); empty when the name is not a benchmark log's.
std::string ProcessorClassOfLogName(const std::string& fileName);

// The measured clock of a processor description ("..., 2394.5 MHz, 4 CPU cores" gives
// "2394.5"); empty when it names none.
std::string DescriptionClockMhz(std::string_view description);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/csv_writer.h"

#include "platform/text_file.h"
#include "report/benchmark_names.h"
#include "report/csv_field.h"
#include "report/number_text.h"

namespace ostrel::report {

namespace {

// Decimal point whatever the locale (the window's Qt sets the process's locale).
std::string Number(long double value) {
    return SignificantText(value);
}

// For each run, writes the rows per size first, then either one row for the failure or five
// sub-benchmark rows and the sum. Every row fills all twelve columns, with empty texts where a
// column does not apply.
void AddBenchmarkTable(std::string& out, const std::vector<BenchmarkRun>& runs) {
    AppendCsvRow(out, {"candidate", "repetition", "sub_benchmark", "step", "size", "calls", "seconds",
                 "ns_per_call", "bytes_per_second", "mb_per_second", "weighted", "status"});
    for (const BenchmarkRun& run : runs) {
        const std::string repetition = std::to_string(run.repetition);
        for (const SizeResult& size : run.sizes) {
            // An entry with size 0 gets no row.
            if (size.arraySize == 0) continue;
            // Nanoseconds per call: 0.5 seconds over 1000000 calls give 500. With no calls the
            // result is 0, which avoids the division by zero.
            const long double perCall = size.calls > 0 ? size.seconds * 1e9L / size.calls : 0;
            AppendCsvRow(out, {run.candidate, repetition, "SB" + std::to_string(size.subBenchmark),
                         std::to_string(size.step), std::to_string(size.arraySize),
                         std::to_string(size.calls), Number(size.seconds), Number(perCall),
                         std::to_string(size.bytesPerSecond), std::to_string(size.mbPerSecond), "",
                         "ok"});
        }
        // The sizes written above stay in the table. The sub-benchmark results and the sum are
        // left out, and a single row with empty numbers marks the run as failed.
        if (run.failed) {
            AppendCsvRow(out,
                   {run.candidate, repetition, "Sum", "", "", "", "", "", "", "", "", "Failed"});
            continue;
        }
        long double totalSeconds = 0;
        int64_t totalCalls = 0;
        // Expects five entries in subBenchmarks; index 0 is labelled "SB1". The seconds and calls
        // are added up on the way for the row of the sum, while the sum itself comes from the run.
        for (int i = 0; i < 5; ++i) {
            const SubBenchmarkResult& sub = run.subBenchmarks[static_cast<size_t>(i)];
            totalSeconds += sub.seconds;
            totalCalls += sub.calls;
            AppendCsvRow(out, {run.candidate, repetition, "SB" + std::to_string(i + 1), "", "",
                         std::to_string(sub.calls), Number(sub.seconds), "", "", Number(sub.result),
                         Number(sub.weighted), "ok"});
        }
        AppendCsvRow(out, {run.candidate, repetition, "Sum", "", "", std::to_string(totalCalls),
                     Number(totalSeconds), "", "", "", Number(run.sum), "ok"});
    }
}

// Result rows and score rows share the eleven columns; "Score" in the mix column tells them apart.
void AddWorkloadTable(std::string& out, const std::vector<WorkloadRun>& runs) {
    AppendCsvRow(out, {"candidate", "repetition", "level", "level_bytes", "mix", "calls", "seconds",
                 "ns_per_call", "bytes_per_second", "harness_ns_per_call", "status"});
    for (const WorkloadRun& run : runs) {
        const std::string repetition = std::to_string(run.repetition);
        for (const WorkloadResult& result : run.results)
            AppendCsvRow(out, {run.candidate, repetition, result.level, std::to_string(result.levelBytes),
                         result.mix, std::to_string(result.calls), Number(result.seconds),
                         Number(result.nsPerCall), Number(result.bytesPerSecond),
                         Number(result.harnessNsPerCall), "ok"});
        // A failed run keeps its score rows but leaves their numbers empty, so they cannot be
        // taken for results. The status carries the message, which CsvField quotes if it holds a
        // comma or a line end.
        for (const WorkloadScore& score : run.scores)
            AppendCsvRow(out, {run.candidate, repetition, score.level, "", "Score", "", "",
                         run.failed ? "" : Number(score.nsPerCall),
                         run.failed ? "" : Number(score.bytesPerSecond), "",
                         run.failed ? "Failed: " + run.message : "ok"});
    }
}

void AddValidationTable(std::string& out, const std::vector<ValidationResult>& results) {
    AppendCsvRow(out, {"name", "passed", "message", "seconds"});
    for (const ValidationResult& result : results)
        AppendCsvRow(out, {result.name, result.passed ? "true" : "false", result.message,
                     Number(result.seconds)});
}

}  // namespace

std::string CsvText(const RunData& data) {
    std::string out;
    // The benchmark table is also written when there is no data at all, so the text then still has
    // a header row. It is left out only if it is empty and another table is not.
    if (!data.benchmarks.empty() || (data.validation.empty() && data.workloads.empty()))
        AddBenchmarkTable(out, data.benchmarks);
    if (!data.workloads.empty()) {
        // The empty line comes only between tables; a text that starts with this table has none
        // before it.
        if (!out.empty()) out += "\r\n";
        AddWorkloadTable(out, data.workloads);
    }
    if (!data.validation.empty()) {
        if (!out.empty()) out += "\r\n";
        AddValidationTable(out, data.validation);
    }
    return out;
}

// The whole text is built in memory before SaveText is called.
void WriteCsv(const RunData& data, const std::string& path) {
    SaveText(path, CsvText(data));
}

}  // namespace ostrel::report

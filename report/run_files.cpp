#include "report/run_files.h"

#include <filesystem>

#include "report/benchmark_json.h"
#include "report/benchmark_log.h"
#include "report/input_file.h"

namespace ostrel {

namespace {

bool LooksLikeJson(const std::string& path, std::string_view text) {
    if (std::filesystem::path(path).extension() == ".json") return true;
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

}  // namespace

std::vector<Run> RunsOfBenchmarkLog(const std::string& fileName, std::string_view text,
                                    std::vector<Diagnostic>& diagnostics) {
    const BenchmarkLog log = ReadBenchmarkLog(fileName, text, diagnostics);
    FileDiagnostics problems(fileName, diagnostics);
    std::vector<Run> runs;
    for (const LogBlock& block : log.blocks) {
        if (block.runKind != "benchmark") {
            problems.Add(block.line,
                         "a " + block.runKind + " block; only benchmark blocks are compared");
            continue;
        }
        Run run;
        run.source = fileName + ", block at line " + std::to_string(block.line);
        run.processorClass = log.processorClass;
        run.clockMhz = DescriptionClockMhz(block.cpuDescription);
        run.date = block.dateTime;
        bool full = false;
        for (const LogReportLine& line : block.results) {
            RunResult* result = run.ResultOf(line.name);
            if (result == nullptr)
                full = true;
            else
                result->sums.push_back(line.sum);
        }
        for (const std::string& name : block.failed) {
            RunResult* result = run.ResultOf(name);
            if (result == nullptr)
                full = true;
            else
                result->failed = true;
        }
        if (full)
            problems.Add(block.line, "block names more than " +
                                         std::to_string(Run::kMaxCandidates) +
                                         " candidates; the rest is left out");
        if (run.Results().empty()) {
            problems.Add(block.line, "block without a benchmark line; skipped");
            continue;
        }
        runs.push_back(std::move(run));
    }
    problems.Finish();
    return runs;
}

std::vector<Run> ReadRunFiles(const std::vector<std::string>& paths,
                              std::vector<Diagnostic>& diagnostics) {
    std::vector<Run> runs;
    for (const std::string& path : paths) {
        const auto text = ReadInputFile(path, diagnostics);
        if (!text) continue;
        std::vector<Run> found = LooksLikeJson(path, *text)
                                     ? ReadBenchmarkJson(path, *text, diagnostics)
                                     : RunsOfBenchmarkLog(path, *text, diagnostics);
        for (Run& run : found) {
            if (runs.size() == kMaxRuns) {
                diagnostics.push_back({path, 0,
                                       "more than " + std::to_string(kMaxRuns) +
                                           " runs in all; the rest is left out"});
                return runs;
            }
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

}  // namespace ostrel

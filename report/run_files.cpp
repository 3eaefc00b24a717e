// SPDX-License-Identifier: Apache-2.0
#include "report/run_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "report/benchmark_json.h"
#include "report/benchmark_log.h"
#include "report/input_file.h"

namespace ostrel {

namespace {

// A JSON file is read as a stream, so that no size limit is needed for its memory.
std::vector<Run> RunsOfJsonFile(const std::string& path, std::vector<Diagnostic>& diagnostics) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The 0 stands in the line's place, as the problem concerns the whole file.
        diagnostics.push_back({path, 0, std::string("cannot open: ") + std::strerror(errno)});
        return {};
    }
    return ReadBenchmarkJson(path, file, diagnostics);
}

// run with only the results of the names.
Run WithResultsOf(Run run, const std::unordered_set<std::string>& names) {
    Run kept;
    kept.source = std::move(run.source);
    kept.SetHeading(run.processorClass, run.clockMhz, run.date);
    // A run holds at most kMaxCandidates names, so the copy cannot fill up and ResultOf never
    // returns null here.
    for (const RunResult& result : run.Results())
        if (names.contains(result.name)) *kept.ResultOf(result.name) = result;
    return kept;
}

}  // namespace

// Named *.json, or its first character that is not blank (after a byte order mark) is "{".
bool LooksLikeJsonFile(const std::string& path) {
    // The extension is compared exactly, so a file named "A.JSON" is judged by its content.
    if (std::filesystem::path(path).extension() == ".json") return true;
    std::ifstream file(path, std::ios::binary);
    std::string start(3, '\0');
    // A file shorter than three bytes leaves the stream in a failed state, which must be cleared
    // before seeking back. Without a mark, the three bytes read are looked at again from the
    // start.
    if (!file.read(start.data(), 3) || start != "\xEF\xBB\xBF") {
        file.clear();
        file.seekg(0);
    }
    // The loop ends when get fails, so an empty or blank file is not taken for JSON.
    for (int c = file.get(); file; c = file.get())
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c == '{';
    return false;
}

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
        // The processor class belongs to the whole log, while the clock and date are the block's
        // own.
        if (!run.SetHeading(log.processorClass, DescriptionClockMhz(block.cpuDescription),
                            block.dateTime))
            problems.Add(block.line, "a header text longer than " +
                                         std::to_string(Run::kMaxHeadingBytes) +
                                         " bytes; shown as unknown");
        // Collected in a flag, so that a block over the limit gives one message rather than one
        // per name left out.
        bool full = false;
        // A candidate with two lines in the block ends up with two sums in a single result.
        for (const LogReportLine& line : block.results) {
            RunResult* result = run.ResultOf(line.name);
            if (result == nullptr)
                full = true;
            else
                result->sums.push_back(line.sum);
        }
        // A name may already have sums from the lines above; it keeps them and is marked failed as
        // well. A name met only here gets a result without sums.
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
        // Tested after the failures are added, so a block in which every candidate failed still
        // gives a run.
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
    std::unordered_set<std::string> names;  // the table's rows so far
    for (const std::string& path : paths) {
        // With an error code the query does not throw; a path that does not exist counts as no
        // directory, and opening it below reports the problem.
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            diagnostics.push_back({path, 0, "is a directory"});
            continue;
        }
        std::vector<Run> found;
        if (LooksLikeJsonFile(path)) {
            found = RunsOfJsonFile(path, diagnostics);
        } else {
            const auto text = ReadInputFile(path, diagnostics);
            // One unreadable file does not stop the rest from being read.
            if (!text) continue;
            found = RunsOfBenchmarkLog(path, *text, diagnostics);
        }
        for (Run& run : found) {
            // Tested before adding, so exactly kMaxRuns runs pass without a message. The next one
            // ends the reading, and later files are not opened.
            if (runs.size() == kMaxRuns) {
                diagnostics.push_back({path, 0,
                                       "more than " + std::to_string(kMaxRuns) +
                                           " runs in all; the rest is left out"});
                return runs;
            }
            bool cut = false;
            // The limit is on distinct names over all files, since each becomes a row. With 998
            // names held, a run bringing three new ones gets the first two in and the third is
            // cut; names already held are always kept.
            for (const RunResult& result : run.Results())
                if (!names.contains(result.name)) {
                    if (names.size() < Run::kMaxCandidates)
                        names.insert(result.name);
                    else
                        cut = true;
                }
            if (cut) {
                diagnostics.push_back({path, 0,
                                       run.source + ": more than " +
                                           std::to_string(Run::kMaxCandidates) +
                                           " candidates in all; the others are left out"});
                // The names admitted from this run are in the set by now, so only the surplus is
                // dropped. The message above needs run.source, so it must be built before the run
                // is moved from.
                run = WithResultsOf(std::move(run), names);
            }
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/rank_figures.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "report/benchmark_log.h"
#include "report/input_file.h"
#include "report/json_entries.h"
#include "report/run_files.h"
#include "report/workload_names.h"

namespace ostrel {

namespace {

using nlohmann::json;

// Applies to the candidate, judge and level of a JSON figure, each on its own; a name of exactly
// 256 bytes still passes.
constexpr size_t kMaxNameBytes = 256;
// Also the stride between log blocks in ReadLogFigures, so a change here moves the sample
// numbering there too.
constexpr int64_t kMaxRepetitionIndex = 1'000'000;
// SubBenchmarkOf reads a single digit, so this can't pass 9 without changing it, and a log line's
// weighted results are indexed from 0 to one less than this.
constexpr int kSubBenchmarks = 5;

// Both readers take the judge's name from here, so sub-benchmark 3 of a JSON file and of a log
// fall under one judge.
std::string SubBenchmarkJudge(int subBenchmark) {
    return "Sub-benchmark " + std::to_string(subBenchmark);
}

// Gathers the figures and failures of all files into one RankInputs, which it holds by reference
// and which must outlive it. One collector serves the whole run, because the sample numbers and
// the figure limit span the files.
class Collector {
  public:
    explicit Collector(RankInputs& inputs) : inputs_(inputs) {}
    // Must be called before each file is read: the pointer refers to a FileDiagnostics that lives
    // for one pass of the loop in ReadRankFiles.
    void SetFile(FileDiagnostics& problems) { problems_ = &problems; }

    void Figure(const std::string& level, const std::string& judge, const std::string& candidate,
                size_t sample, double value) {
        // The limit counts the figures of all files together. It is reported once, against the
        // file that reaches it, while failures are still recorded afterwards.
        if (inputs_.figures.size() == kMaxRankFigures) {
            if (!full_)
                problems_->Add(0, "more than " + std::to_string(kMaxRankFigures) +
                                     " figures in all; the rest is left out");
            full_ = true;
            return;
        }
        inputs_.figures.push_back({level, judge, candidate, sample, value});
    }
    void Failure(const std::string& level, const std::string& candidate) {
        inputs_.failures.push_back({level, candidate});
    }
    // A number for each (file, repetition), unique over all files.
    size_t Sample(size_t file, int64_t repetition) {
        // The size is taken before the insertion, so a new pair gets the count of pairs before it
        // and a known pair keeps its number: (0,0) gives 0, (0,1) gives 1, (0,0) again 0, (1,0)
        // gives 2.
        return samples_.try_emplace({file, repetition}, samples_.size()).first->second;
    }

  private:
    RankInputs& inputs_;
    FileDiagnostics* problems_ = nullptr;
    std::map<std::pair<size_t, int64_t>, size_t> samples_;
    bool full_ = false;
};

// A missing or non-boolean field counts as no failure; the type is checked first because
// get<bool>() throws on other types.
bool Failed(const json& entry) {
    const auto error = entry.find("error_occurred");
    return error != entry.end() && error->is_boolean() && error->get<bool>();
}

// Gives nothing for a missing, non-numeric, infinite or negative value. Zero passes, and later
// pulls a geometric mean down to 0.
std::optional<double> Number(const json& entry, const char* key) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// "Move_X/SB3": 3; 0 for other names.
int SubBenchmarkOf(const std::string& name, std::string& candidate) {
    const size_t slash = name.rfind('/');
    // For "Move_X/SB3" the slash is at 6 and the length is 10, so exactly one character follows
    // "/SB". This also keeps the index on the digit within the name.
    if (slash == std::string::npos || name.size() != slash + 4 || name.compare(slash, 3, "/SB") != 0)
        return 0;
    const int number = name[slash + 3] - '0';
    // A character that is no digit falls outside 1 to 5 as well. The candidate is set only after
    // this check, so it is untouched when 0 is returned.
    if (number < 1 || number > kSubBenchmarks) return 0;
    candidate = name.substr(0, slash);
    return number;
}

// Hands each usable entry to the collector while the file is being parsed, so figures delivered
// before a syntax error stay in the inputs. Exceptions end here as diagnostics, and the next file
// is still read.
void ReadJsonFigures(const std::string& path, size_t fileIndex, Collector& collector,
                     FileDiagnostics& problems) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problems.Add(0, std::string("cannot open: ") + std::strerror(errno));
        return;
    }
    // Set once an entry's name is recognised, even if its figure is then skipped, so the closing
    // message appears only when no name fitted.
    bool any = false;
    const auto entryOf = [&](size_t i, const json& entry) {
        if (!entry.is_object()) return;
        const auto name = entry.find("name");
        const auto type = entry.find("run_type");
        // An entry without a run type is accepted as a plain result.
        if (name == entry.end() || !name->is_string() ||
            (type != entry.end() && !(type->is_string() && *type == "iteration")))
            return;  // aggregates: the ranking takes its own medians
        const std::string text = name->get<std::string>();
        const std::string where = "benchmarks[" + std::to_string(i) + "]";
        const auto index = entry.find("repetition_index");
        // Entries without an index all share repetition 0 of their file; if one candidate and
        // judge occur twice that way, the later value replaces the earlier one in RankCandidates.
        int64_t repetition = 0;
        if (index != entry.end()) {
            if (!index->is_number_integer() || *index < 0 || *index > kMaxRepetitionIndex) {
                problems.Add(0, where + ": \"repetition_index\" is not a whole number from 0 to " +
                                    std::to_string(kMaxRepetitionIndex) + "; skipped");
                return;
            }
            repetition = index->get<int64_t>();
        }
        report::WorkloadNameParts parts;
        std::string candidate;
        std::string level, judge;
        const char* key = nullptr;
        double scale = 1;
        if (report::SplitWorkloadName(text, parts)) {
            candidate = parts.candidate;
            level = parts.level;
            // A workload's score entry gives no figure, since the mixes are judges themselves;
            // only its failure matters.
            if (parts.mix == report::kWorkloadScore) {
                if (Failed(entry)) collector.Failure(level, candidate);
                any = true;
                return;
            }
            judge = parts.mix;
            key = "bytes_per_second";
            // Turns bytes per second into units of 1024 * 1024 bytes: 10,485,760 becomes 10.
            scale = 1.0 / (1024 * 1024);
        } else if (const int number = SubBenchmarkOf(text, candidate)) {
            level = kBenchmarkLevel;
            judge = SubBenchmarkJudge(number);
            key = "score";
        } else if (text.ends_with("/Sum")) {
            // The sum would count the sub-benchmarks twice, so only its failure is taken. Four
            // characters are cut: "Move_X/Sum" gives "Move_X".
            if (Failed(entry)) collector.Failure(std::string(kBenchmarkLevel),
                                                 text.substr(0, text.size() - 4));
            any = true;
            return;
        } else {
            return;  // the sizes, and entries of other kinds
        }
        any = true;
        // Catches names such as "/SB3", whose candidate is empty, before either a failure or a
        // figure is recorded under them.
        if (candidate.empty() || candidate.size() > kMaxNameBytes || judge.size() > kMaxNameBytes ||
            level.size() > kMaxNameBytes) {
            problems.Add(0, where + ": a name empty or too long; skipped");
            return;
        }
        // Checked before the value, so a failed entry adds no figure and draws no complaint about
        // a missing number.
        if (Failed(entry)) {
            collector.Failure(level, candidate);
            return;
        }
        const auto value = Number(entry, key);
        if (!value) {
            problems.Add(0, where + ": no \"" + key + "\" that is a number of at least 0; skipped");
            return;
        }
        collector.Figure(level, judge, candidate, collector.Sample(fileIndex, repetition),
                         *value * scale);
    };
    try {
        const JsonOutline outline = ReadJsonEntries(file, {}, entryOf);
        if (!outline.isObject || !outline.hasBenchmarks) problems.Add(0, "no \"benchmarks\" array");
        else if (!any) problems.Add(0, "no workload or sub-benchmark figures");
    } catch (const JsonSyntaxError& error) {
        problems.Add(0, "byte " + std::to_string(error.byte) + ": not valid JSON");
    } catch (const std::exception& error) {
        problems.Add(0, std::string("not read: ") + error.what());
    }
}

void ReadLogFigures(const std::string& path, size_t fileIndex, Collector& collector,
                    std::vector<Diagnostic>& diagnostics, FileDiagnostics& problems) {
    const auto text = ReadInputFile(path, diagnostics);
    if (!text) return;
    const BenchmarkLog log = ReadBenchmarkLog(path, *text, diagnostics);
    // Each line of a candidate in a block is a sample of its own: (block, occurrence).
    int64_t blocks = 0;
    for (const LogBlock& block : log.blocks) {
        // Skipped blocks do not advance the block number either.
        if (block.runKind != "benchmark") continue;
        // Starts afresh in each block, so a candidate listed twice in one block gives occurrences
        // 0 and 1, two samples.
        std::map<std::string, int64_t> occurrences;
        for (const LogReportLine& line : block.results) {
            const int64_t occurrence = occurrences[line.name]++;
            // Block 2, occurrence 3 becomes repetition 2,000,003. Blocks stay apart as long as a
            // block holds fewer than a million lines of one candidate.
            const size_t sample = collector.Sample(fileIndex, blocks * kMaxRepetitionIndex + occurrence);
            for (int s = 0; s < kSubBenchmarks; ++s)
                collector.Figure(std::string(kBenchmarkLevel), SubBenchmarkJudge(s + 1), line.name,
                                 sample, line.weighted[s]);
        }
        for (const std::string& name : block.failed)
            collector.Failure(std::string(kBenchmarkLevel), name);
        ++blocks;
    }
    if (blocks == 0) problems.Add(0, "no benchmark block");
}

}  // namespace

// Reads the files in the order given, which sets the order in which levels, judges and candidates
// are later met. The position in the list is the file's identity, so a path given twice yields
// separate samples.
RankInputs ReadRankFiles(const std::vector<std::string>& paths,
                         std::vector<Diagnostic>& diagnostics) {
    RankInputs inputs;
    Collector collector(inputs);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        FileDiagnostics problems(path, diagnostics);
        collector.SetFile(problems);
        std::error_code error;
        // With the error code this overload does not throw; a path that can't be examined counts
        // as no directory and goes on to a reader.
        if (std::filesystem::is_directory(path, error))
            problems.Add(0, "is a directory");
        else if (LooksLikeJsonFile(path))
            ReadJsonFigures(path, i, collector, problems);
        else
            ReadLogFigures(path, i, collector, diagnostics, problems);
        problems.Finish();
    }
    return inputs;
}

}  // namespace ostrel

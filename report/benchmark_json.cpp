#include "report/benchmark_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "report/benchmark_log.h"
#include "report/size_entries.h"

namespace ostrel {

namespace {

using nlohmann::json;

constexpr int kMaxDepth = 32;
// Far more than a run of many repetitions writes, and a bound on the memory a file can take.
constexpr size_t kMaxValues = 4'000'000;
constexpr size_t kMaxNameBytes = 256;
constexpr int64_t kMaxRepetitionIndex = 1'000'000;
constexpr std::string_view kSumSuffix = "/Sum";

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Line and column of a byte offset.
std::pair<size_t, size_t> Position(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    const std::string_view before = text.substr(0, byte);
    const size_t lastBreak = before.rfind('\n');
    size_t line = 1;
    for (char c : before) line += c == '\n';
    return {line, lastBreak == std::string_view::npos ? byte + 1 : byte - lastBreak};
}

std::optional<json> Parse(std::string_view text, FileDiagnostics& problems) {
    try {
        size_t values = 0;
        const json::parser_callback_t limits = [&](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth)
                throw Refused("nested deeper than " + std::to_string(kMaxDepth) + " levels");
            if (++values > kMaxValues)
                throw Refused("more than " + std::to_string(kMaxValues) + " values");
            return true;
        };
        return json::parse(text.begin(), text.end(), limits);
    } catch (const json::parse_error& error) {
        const auto [line, column] = Position(text, error.byte == 0 ? 0 : error.byte - 1);
        problems.Add(line, "column " + std::to_string(column) + ": not valid JSON");
    } catch (const std::exception& error) {
        problems.Add(0, std::string("not read: ") + error.what());
    }
    return std::nullopt;
}

std::string StringField(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool UsableName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes;
}

// The context's texts the comparison heads its column with.
void ReadContext(const json& document, Run& run, FileDiagnostics& problems) {
    const auto context = document.find("context");
    if (context == document.end() || !context->is_object()) {
        problems.Add(0, "no \"context\" object: processor class, clock and date unknown");
        return;
    }
    run.processorClass = StringField(*context, "class");
    run.date = StringField(*context, "date");
    run.clockMhz = DescriptionClockMhz(StringField(*context, "processor"));
    const auto mhz = context->find("mhz_per_cpu");
    if (run.clockMhz.empty() && mhz != context->end() && mhz->is_number()) {
        const double value = mhz->get<double>();
        if (std::isfinite(value) && value > 0 && value < 1e7) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", value);
            run.clockMhz = text;
        }
    }
}

// The candidate's sum of one "/Sum" entry, or its failure; nothing when unusable.
bool AddSum(const json& entry, const std::string& candidate, Run& run, const std::string& where,
            FileDiagnostics& problems) {
    RunResult* result = run.ResultOf(candidate);
    if (result == nullptr) {
        problems.Add(0, where + ": more than " + std::to_string(Run::kMaxCandidates) +
                            " candidates; skipped");
        return false;
    }
    const auto error = entry.find("error_occurred");
    if (error != entry.end() && error->is_boolean() && error->get<bool>()) {
        result->failed = true;
        return true;
    }
    const auto score = entry.find("score");
    if (score == entry.end() || !score->is_number() || !std::isfinite(score->get<double>()) ||
        score->get<double>() < 0) {
        problems.Add(0, where + ": no \"score\" that is a number of at least 0; skipped");
        return false;
    }
    result->sums.push_back(score->get<double>());
    return true;
}

// The repetition index of an iteration entry (0 when it has none); nothing when unusable.
std::optional<int64_t> RepetitionIndex(const json& entry) {
    const auto index = entry.find("repetition_index");
    if (index == entry.end()) return 0;
    if (!index->is_number_integer() || index->get<int64_t>() < 0 ||
        index->get<int64_t>() > kMaxRepetitionIndex)
        return std::nullopt;
    return index->get<int64_t>();
}

// A size entry's bytes per second, for --sizes; other entries are not the comparison's.
void AddSizeEntry(const json& entry, const std::string& name, const std::string& where,
                  SizeSamples& sizes, FileDiagnostics& problems) {
    const auto parsed = ParseSizeEntryName(name);
    if (!parsed || !UsableName(parsed->candidate)) return;
    const auto error = entry.find("error_occurred");
    if (error != entry.end() && error->is_boolean() && error->get<bool>()) return;
    const auto speed = entry.find("bytes_per_second");
    const auto repetition = RepetitionIndex(entry);
    if (speed == entry.end() || !speed->is_number() || !std::isfinite(speed->get<double>()) ||
        speed->get<double>() < 0 || !repetition) {
        problems.Add(0, where + ": a size entry without a \"bytes_per_second\" of at least 0 "
                                "or a usable \"repetition_index\"; skipped");
        return;
    }
    sizes.Add(*repetition, *parsed, speed->get<double>());
}

}  // namespace

std::vector<Run> ReadBenchmarkJson(const std::string& fileName, std::string_view text,
                                   std::vector<Diagnostic>& diagnostics) {
    FileDiagnostics problems(fileName, diagnostics);
    std::vector<Run> runs;
    const auto document = Parse(text, problems);
    if (!document) {
        problems.Finish();
        return runs;
    }
    const auto benchmarks = document->is_object() ? document->find("benchmarks") : document->end();
    if (benchmarks == document->end() || !benchmarks->is_array()) {
        problems.Add(0, "no \"benchmarks\" array");
        problems.Finish();
        return runs;
    }

    Run context;
    ReadContext(*document, context, problems);
    Run medians = context;
    std::map<int64_t, Run> repetitions;
    SizeSamples sizes;
    for (size_t i = 0; i < benchmarks->size(); ++i) {
        const json& entry = (*benchmarks)[i];
        const std::string where = "benchmarks[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            problems.Add(0, where + ": not an object; skipped");
            continue;
        }
        const std::string name = StringField(entry, "name");
        if (name.empty()) {
            problems.Add(0, where + ": no \"name\"; skipped");
            continue;
        }
        const std::string runName =
            entry.contains("run_name") ? StringField(entry, "run_name") : name;
        const std::string runType =
            entry.contains("run_type") ? StringField(entry, "run_type") : "iteration";
        if (runType == "aggregate") {
            if (StringField(entry, "aggregate_name") != "median" || !runName.ends_with(kSumSuffix))
                continue;
            const std::string candidate = runName.substr(0, runName.size() - kSumSuffix.size());
            if (!UsableName(candidate)) {
                problems.Add(0, where + ": the candidate's name is empty or too long; skipped");
                continue;
            }
            AddSum(entry, candidate, medians, where, problems);
        } else if (runType == "iteration") {
            if (!name.ends_with(kSumSuffix)) {
                AddSizeEntry(entry, name, where, sizes, problems);
                continue;
            }
            const std::string candidate = name.substr(0, name.size() - kSumSuffix.size());
            if (!UsableName(candidate)) {
                problems.Add(0, where + ": the candidate's name is empty or too long; skipped");
                continue;
            }
            int64_t repetition = 0;
            const auto index = entry.find("repetition_index");
            if (index != entry.end()) {
                if (!index->is_number_integer() || index->get<int64_t>() < 0 ||
                    index->get<int64_t>() > kMaxRepetitionIndex) {
                    problems.Add(0, where +
                                        ": \"repetition_index\" is not a whole number from 0 to " +
                                        std::to_string(kMaxRepetitionIndex) + "; skipped");
                    continue;
                }
                repetition = index->get<int64_t>();
            }
            auto [run, added] = repetitions.try_emplace(repetition, context);
            AddSum(entry, candidate, run->second, where, problems);
        } else {
            problems.Add(0, where + ": unknown \"run_type\"; skipped");
        }
    }

    if (!medians.Results().empty()) {
        // A candidate run once has no aggregates (the window's Save holds runs of one
        // candidate next to repetitions of another): its own sums stand for it.
        for (const auto& [repetition, run] : repetitions)
            for (const RunResult& result : run.Results()) {
                const auto& known = medians.Results();
                const auto median =
                    std::find_if(known.begin(), known.end(),
                                 [&](const RunResult& median) { return median.name == result.name; });
                if (median != known.end()) {
                    RunResult* repeated = medians.ResultOf(result.name);
                    repeated->repetitions.insert(repeated->repetitions.end(), result.sums.begin(),
                                                 result.sums.end());
                    continue;
                }
                RunResult* single = medians.ResultOf(result.name);
                if (single == nullptr) break;
                single->sums.insert(single->sums.end(), result.sums.begin(), result.sums.end());
                single->failed = single->failed || result.failed;
            }
        medians.source = fileName + ", medians of the repetitions";
        medians.sizes = sizes.Curves();
        runs.push_back(std::move(medians));
    } else {
        for (auto& [repetition, run] : repetitions) {
            run.source = repetitions.size() == 1
                             ? fileName
                             : fileName + ", repetition " + std::to_string(repetition);
            run.sizes = sizes.Curves(repetition);
            runs.push_back(std::move(run));
        }
    }
    if (runs.empty()) problems.Add(0, "no candidate sums (\"/Sum\" entries with a \"score\")");
    problems.Finish();
    return runs;
}

}  // namespace ostrel

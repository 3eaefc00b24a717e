// SPDX-License-Identifier: Apache-2.0
#include "report/benchmark_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "app/run_log.h"
#include "report/benchmark_log.h"
#include "report/json_entries.h"
#include "report/number_text.h"
#include "report/workload_runs.h"
#include "report/size_entries.h"

namespace ostrel {

namespace {

using nlohmann::json;

// Reads a benchmark's JSON entry by entry and sorts the entries as they arrive: workload entries,
// medians, single repetitions and size samples each go to a collection of their own. Once the
// input is read, the context gives the heading, and the collections become either one run of
// medians or a run per repetition, with workload runs added last. An unusable entry is reported
// and skipped, while broken JSON drops the whole file. Repetitions are keyed by index, which ties
// a candidate's sums to the size samples of the same repetition.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxNameBytes = 256;
constexpr int64_t kMaxRepetitionIndex = 1'000'000;
constexpr std::string_view kSumSuffix = "/Sum";

// Line and column of a byte offset, read again from the start; line 0 when the input
// cannot be read again (a pipe).
std::pair<size_t, size_t> Position(std::istream& input, size_t byte) {
    // Reading up to the end leaves the stream in a failed state, in which seekg would not work.
    input.clear();
    if (!input.seekg(0)) return {0, 0};
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
        const int c = input.get();
        if (c == std::char_traits<char>::eof()) break;
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            // Columns count bytes, so a UTF-8 character of two bytes moves the column by two.
            ++column;
        }
    }
    return {line, column};
}

// A missing key and a value of another type both give an empty string, so callers need one test
// for the two.
std::string StringField(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool UsableName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes;
}

// The instant of an ISO 8601 date and time as Google Benchmark writes it
// ("2026-12-24T08:05:28+01:00"; a fraction, "Z" or no offset, which means local time).
std::optional<std::time_t> IsoDateTime(const std::string& text) {
    std::tm tm{};
    int used = 0;
    // %n stores the number of characters consumed and does not count as a conversion. Asking for
    // 19 demands every digit: "2026-1-4T08:05:28" has six numbers too, but consumes only 17.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &used) != 6 ||
        used != 19)
        return std::nullopt;
    // Second 60 is let through for a leap second.
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60)
        return std::nullopt;
    // tm counts years from 1900 and months from 0: December 2026 is 126 and 11.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    std::string_view rest = std::string_view(text).substr(19);
    if (rest.starts_with('.')) {
        rest.remove_prefix(1);
        // When only digits remain, the search gives npos, which min turns into the length. The
        // fraction is checked and dropped, not rounded.
        const size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
        if (digits == 0) return std::nullopt;
        rest.remove_prefix(digits);
    }
    if (rest.empty()) {
        // With -1 mktime works out itself whether summer time applied on that date.
        tm.tm_isdst = -1;
        const std::time_t local = std::mktime(&tm);
        return local == -1 ? std::nullopt : std::optional(local);
    }
    int offsetSeconds = 0;
    if (rest != "Z") {
        int hours = 0, minutes = 0;
        char sign = 0;
        const std::string offset(rest);
        // Both "+01:00" (6 characters) and "+0100" (5) are accepted. The count also rejects
        // anything that follows the offset.
        if ((std::sscanf(offset.c_str(), "%c%2d:%2d%n", &sign, &hours, &minutes, &used) != 3 ||
             used != 6) &&
            (std::sscanf(offset.c_str(), "%c%2d%2d%n", &sign, &hours, &minutes, &used) != 3 ||
             used != 5))
            return std::nullopt;
        if ((sign != '+' && sign != '-') || hours > 23 || minutes > 59) return std::nullopt;
        offsetSeconds = (sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    // timegm takes the fields as UTC whatever the local time zone, so the offset is then
    // subtracted: 08:05:28+01:00 is 07:05:28 UTC.
    const std::time_t utc = timegm(&tm);
    return utc == -1 ? std::nullopt : std::optional(utc - offsetSeconds);
}

// The context's texts the comparison heads its column with.
void ReadContext(const std::optional<json>& context, Run& run, FileDiagnostics& problems) {
    if (!context || !context->is_object()) {
        problems.Add(0, "no \"context\" object: processor class, clock and date unknown");
        return;
    }
    // A clock found in the processor's description wins; "mhz_per_cpu" is only asked when there is
    // none.
    std::string clock = DescriptionClockMhz(StringField(*context, "processor"));
    const auto mhz = context->find("mhz_per_cpu");
    if (clock.empty() && mhz != context->end() && mhz->is_number()) {
        const double value = mhz->get<double>();
        if (std::isfinite(value) && value > 0 && value < 1e7) clock = FixedDecimals(value, 1);
    }
    // Shown in the form the benchmark logs write, so that a table of both reads alike.
    std::string date = StringField(*context, "date");
    // A date that cannot be parsed stays as the file wrote it.
    if (const auto when = IsoDateTime(date)) date = LogDateTimeText(*when);
    if (!run.SetHeading(StringField(*context, "class"), clock, date))
        problems.Add(0, "a \"context\" text longer than " + std::to_string(Run::kMaxHeadingBytes) +
                            " bytes; shown as unknown");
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
        // A failure counts as a usable entry, though it adds no sum. The flag is not taken back by
        // a later good score of the same candidate.
        result->failed = true;
        return true;
    }
    const auto score = entry.find("score");
    // The type is tested before the value is read, because get<double> throws on anything but a
    // number.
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
    // Without an index the entry belongs to repetition 0, so a file of single runs forms one
    // repetition.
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
    // A failed size entry is no problem to report; it just adds no sample.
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
    // A string stream can be read again from its start, so a syntax error in a text gets its line
    // and column.
    std::istringstream input{std::string(text)};
    return ReadBenchmarkJson(fileName, input, diagnostics);
}

std::vector<Run> ReadBenchmarkJson(const std::string& fileName, std::istream& input,
                                   std::vector<Diagnostic>& diagnostics) {
    // Every return below calls Finish on this first.
    FileDiagnostics problems(fileName, diagnostics);
    std::vector<Run> runs;
    Run medians;
    // Ordered by index, so the runs come out in the order of their repetitions even when the
    // entries do not.
    std::map<int64_t, Run> repetitions;
    SizeSamples sizes;
    WorkloadEntries workloadEntries;
    // Called while the input is still being parsed. The context is only at hand afterwards, so
    // runs are filled here without a heading and get it later.
    const auto readEntry = [&](size_t i, const json& entry) {
        const std::string where = "benchmarks[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            problems.Add(0, where + ": not an object; skipped");
            return;
        }
        const std::string name = StringField(entry, "name");
        if (name.empty()) {
            problems.Add(0, where + ": no \"name\"; skipped");
            return;
        }
        // Workload entries are claimed first, so the rules for names and run types below do not
        // apply to them.
        if (workloadEntries.Add(i, entry)) return;
        // The name of an aggregate carries a suffix, as in "A/Sum_median", while its "run_name" is
        // still "A/Sum"; only the latter ends with kSumSuffix and gives candidate "A".
        const std::string runName =
            entry.contains("run_name") ? StringField(entry, "run_name") : name;
        const std::string runType =
            entry.contains("run_type") ? StringField(entry, "run_type") : "iteration";
        if (runType == "aggregate") {
            // Means, deviations and other aggregates are left out without a message, as are
            // medians of anything but a sum.
            if (StringField(entry, "aggregate_name") != "median" || !runName.ends_with(kSumSuffix))
                return;
            const std::string candidate = runName.substr(0, runName.size() - kSumSuffix.size());
            if (!UsableName(candidate)) {
                problems.Add(0, where + ": the candidate's name is empty or too long; skipped");
                return;
            }
            AddSum(entry, candidate, medians, where, problems);
        } else if (runType == "iteration") {
            if (!name.ends_with(kSumSuffix)) {
                AddSizeEntry(entry, name, where, sizes, problems);
                return;
            }
            const std::string candidate = name.substr(0, name.size() - kSumSuffix.size());
            if (!UsableName(candidate)) {
                problems.Add(0, where + ": the candidate's name is empty or too long; skipped");
                return;
            }
            int64_t repetition = 0;
            const auto index = entry.find("repetition_index");
            if (index != entry.end()) {
                if (!index->is_number_integer() || index->get<int64_t>() < 0 ||
                    index->get<int64_t>() > kMaxRepetitionIndex) {
                    problems.Add(0, where +
                                        ": \"repetition_index\" is not a whole number from 0 to " +
                                        std::to_string(kMaxRepetitionIndex) + "; skipped");
                    return;
                }
                repetition = index->get<int64_t>();
            }
            // Only a new repetition is refused at the limit; further candidates of a known one
            // still get in. The test must come before repetitions[repetition] below, which creates
            // the run.
            if (!repetitions.contains(repetition) && repetitions.size() == kMaxRuns) {
                problems.Add(
                    0, where + ": more than " + std::to_string(kMaxRuns) + " repetitions; skipped");
                return;
            }
            AddSum(entry, candidate, repetitions[repetition], where, problems);
        } else {
            problems.Add(0, where + ": unknown \"run_type\"; skipped");
        }
    };
    JsonOutline outline;
    try {
        outline = ReadJsonEntries(input, {.maxDepth = kMaxDepth}, readEntry);
    } catch (const JsonSyntaxError& error) {
        // The error's byte counts from 1, while Position wants the number of bytes before it: byte
        // 5 becomes 4, which on the first line gives column 5.
        const auto [line, column] = Position(input, error.byte == 0 ? 0 : error.byte - 1);
        problems.Add(line, (line == 0 ? "byte " + std::to_string(error.byte)
                                      : "column " + std::to_string(column)) +
                               ": not valid JSON");
        problems.Finish();
        // Still empty: entries read before the error are not handed out.
        return runs;
    } catch (const std::exception& error) {
        problems.Add(0, std::string("not read: ") + error.what());
        problems.Finish();
        return runs;
    }
    if (!outline.isObject || !outline.hasBenchmarks) {
        problems.Add(0, "no \"benchmarks\" array");
        problems.Finish();
        return runs;
    }

    // A run used only to carry the three heading texts, which headed copies into the real ones.
    Run heading;
    ReadContext(outline.context, heading, problems);
    const auto headed = [&](Run run, std::string source) {
        run.SetHeading(heading.processorClass, heading.clockMhz, heading.date);
        run.source = std::move(source);
        return run;
    };
    // One median is enough to choose this form, where all candidates share a single run; without
    // any, each repetition becomes a run.
    if (!medians.Results().empty()) {
        for (const auto& [repetition, run] : repetitions)
            for (const RunResult& result : run.Results()) {
                const auto& known = medians.Results();
                const auto median =
                    std::find_if(known.begin(), known.end(),
                                 [&](const RunResult& m) { return m.name == result.name; });
                if (median != known.end()) {
                    // The sums go to repetitions and not to sums, so the median remains the score:
                    // a median of 105 over 100, 105 and 110 gives sums {105} and repetitions {100,
                    // 105, 110}. A failed repetition does not mark the candidate as failed here.
                    RunResult* repeated = medians.ResultOf(result.name);
                    repeated->repetitions.insert(repeated->repetitions.end(), result.sums.begin(),
                                                 result.sums.end());
                    continue;
                }
                // A candidate run once has no aggregates (the window's Save holds runs of one
                // candidate next to repetitions of another): its own sums stand for it.
                RunResult* single = medians.ResultOf(result.name);
                if (single == nullptr) break;
                single->sums.insert(single->sums.end(), result.sums.begin(), result.sums.end());
                single->failed = single->failed || result.failed;
            }
        // A median over no successful run (older files wrote one as 0) is no score.
        medians.ForEachResult([&](RunResult& median) {
            bool anyRun = false, anySum = false;
            for (const auto& [repetition, run] : repetitions)
                if (const RunResult* own = run.Find(median.name)) {
                    anyRun = true;
                    anySum = anySum || !own->sums.empty();
                }
            // A median without any iteration entry, as in a file that holds aggregates only, is
            // kept. It is dropped only when its repetitions are present and none of them has a
            // sum.
            if (anyRun && !anySum) {
                median.sums.clear();
                median.failed = true;
            }
        });
        medians.sizes = sizes.Curves();
        runs.push_back(headed(std::move(medians), fileName + ", medians of the repetitions"));
    } else {
        for (auto& [repetition, run] : repetitions) {
            // Only this repetition's samples, whereas the medians above ask for curves without
            // naming one.
            run.sizes = sizes.Curves(repetition);
            runs.push_back(headed(std::move(run),
                                  repetitions.size() == 1
                                      ? fileName
                                      : fileName + ", repetition " + std::to_string(repetition)));
        }
    }
    // Done even when no sum was found: a file with nothing but workload entries is valid, and the
    // result keeps it from being reported as empty below.
    const bool workloads = AddWorkloadRuns(workloadEntries, heading, fileName, runs, problems);
    if (runs.empty() && !workloads)
        problems.Add(0, "no candidate sums (\"/Sum\" entries with a \"score\")");
    problems.Finish();
    return runs;
}

}  // namespace ostrel

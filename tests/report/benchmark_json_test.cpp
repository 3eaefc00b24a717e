// SPDX-License-Identifier: Apache-2.0
#include "report/benchmark_json.h"

#include <gtest/gtest.h>

#include "app/run_log.h"
#include "tests/report/results_json.h"

namespace ostrel {
namespace {

using nlohmann::json;

// Checks how a benchmark result file in JSON becomes runs for the report. The tests build a
// document with test::ResultsJson, change or break parts of it, and pass its text through Read,
// which collects diagnostics beside the runs. Well-formed files are checked for the grouping into
// repetitions, for medians, failures and dates. The parameterized tests cover malformed input,
// where a bad entry must cost only itself while a file that cannot be parsed gives no run. This
// constant is the instant the date cases are compared with.
constexpr std::time_t kDateOfResults = 1798081811;  // 2026-12-24T03:10:11Z

// The fixed file name comes back in each run's source and in the diagnostics, where the tests look
// for it.
std::vector<Run> Read(const std::string& text, std::vector<Diagnostic>& diagnostics) {
    return ReadBenchmarkJson("r.json", text, diagnostics);
}

TEST(BenchmarkJson, GivesARunPerRepetitionWithoutAggregates) {
    // The file lists values by candidate, while the reader returns them by repetition. Run 0
    // therefore holds 1000 and 2000, and run 1 holds 1100 and 2100.
    const json results = test::ResultsJson(
        {{"Move_RTL_IA32_1", {1000, 1100}}, {"Move_KYR_SSE2_10", {2000, 2100}}}, false);
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(results.dump(), diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    ASSERT_EQ(runs.size(), 2u);
    for (size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(runs[r].source, "r.json, repetition " + std::to_string(r));
        EXPECT_EQ(runs[r].processorClass, "Blended_SSE2");
        EXPECT_EQ(runs[r].clockMhz, "2449.9");
        EXPECT_EQ(runs[r].date, LogDateTimeText(kDateOfResults));
        ASSERT_EQ(runs[r].Results().size(), 2u);
        EXPECT_EQ(runs[r].Results()[0].name, "Move_RTL_IA32_1");
        EXPECT_EQ(runs[r].Results()[0].sums, std::vector<double>{1000.0 + 100 * r});
        EXPECT_EQ(runs[r].Results()[1].sums, std::vector<double>{2000.0 + 100 * r});
    }
}

TEST(BenchmarkJson, GivesOneRunOfTheMediansWhenTheFileHasThem) {
    // The values are out of order on purpose: sorted they are 1000, 1100, 1300, so the median is
    // 1100, which is neither the second value nor the mean of 1133.
    const json results = test::ResultsJson({{"Move_RTL_IA32_1", {1000, 1300, 1100}}}, true);
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(results.dump(2), diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].source, "r.json, medians of the repetitions");
    ASSERT_EQ(runs[0].Results().size(), 1u);
    EXPECT_EQ(runs[0].Results()[0].sums, std::vector<double>{1100});
}

TEST(BenchmarkJson, OneRepetitionIsTheFileAloneAndErrorsAreFailures) {
    json results =
        test::ResultsJson({{"Move_RTL_IA32_1", {1000}}, {"Move_ZEP_Pas_38", {5}}}, false);
    // The loop takes entries by reference, since a copy would leave the document unchanged. The
    // failed entry loses its score and gets an error, so the candidate must stay in the results as
    // failed and without sums.
    for (json& entry : results["benchmarks"])
        if (entry["name"] == "Move_ZEP_Pas_38/Sum") {
            entry.erase("score");
            entry["error_occurred"] = true;
            entry["error_message"] = "Access violation";
        }
    // Without the processor description the clock has to come from another field of the context.
    results["context"].erase("processor");
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(results.dump(), diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].source, "r.json");
    EXPECT_EQ(runs[0].clockMhz, "2450.0");  // mhz_per_cpu when the description is missing
    ASSERT_EQ(runs[0].Results().size(), 2u);
    EXPECT_TRUE(runs[0].Results()[1].failed);
    EXPECT_TRUE(runs[0].Results()[1].sums.empty());
}

// A candidate whose every repetition failed has no score, even where an older writer
// put a median of 0 beside its error entries.
TEST(BenchmarkJson, ACandidateWithoutASuccessfulRunIsFailed) {
    json results = test::ResultsJson(
        {{"Move_RTL_IA32_1", {1000, 1300, 1100}}, {"Move_ZEP_Pas_38", {0, 0, 0}}}, true);
    // The name is compared in full, so entries of the candidate under any other name keep their
    // score. Such a leftover must not turn the candidate into a successful one.
    for (json& entry : results["benchmarks"])
        if (entry["name"] == "Move_ZEP_Pas_38/Sum") {
            entry.erase("score");
            entry["error_occurred"] = true;
        }
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(results.dump(), diagnostics);
    ASSERT_EQ(runs.size(), 1u);
    // Find gives a pointer, and the ASSERT stops the test before a null one is used.
    const RunResult* failed = runs[0].Find("Move_ZEP_Pas_38");
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->failed);
    EXPECT_TRUE(failed->sums.empty());
}

// Read in one pass: a million entries take about a second, not minutes.
TEST(BenchmarkJson, AMillionEntriesAreReadInOnePass) {
    // The empty objects are valid JSON but unusable entries. The one usable entry stands last, so
    // getting its run shows that the reader went through the whole array in spite of the problems
    // before it.
    std::string text = "{\"context\": {}, \"benchmarks\": [";
    for (int i = 0; i < 1'000'000; ++i) text += "{},";
    text += "{\"name\": \"Move_X/Sum\", \"score\": 5}]}";
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(text, diagnostics);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Results()[0].sums, std::vector<double>{5});
    // The first hundred problems are listed, the rest counted.
    EXPECT_EQ(diagnostics.size(), FileDiagnostics::kListed + 1);
}

// A long context text is not copied into every run's heading.
TEST(BenchmarkJson, AContextTextTooLongIsShownAsUnknown) {
    json results = test::ResultsJson({{"Move_RTL_IA32_1", {1000, 1100}}}, false);
    results["context"]["date"] = std::string(10'000, '9');
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(results.dump(), diagnostics);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].date, "");
    EXPECT_EQ(runs[1].processorClass, "Blended_SSE2");
    // The text is reported once for the file, not once for each of the two runs. The processor
    // class checked above shows that the rest of the context is still used.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].message.find("longer than 64 bytes"), std::string::npos);
}

// One malformed file and what the reader must make of it. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct BadJson {
    std::string name;
    std::string text;
    size_t line;          // of the diagnostic; 0 for an entry
    std::string message;  // part of it
    // Runs still returned: 1 where the rest of the file remains usable, 0 where nothing can be
    // taken from it.
    size_t runs;
};

class MalformedJson : public testing::TestWithParam<BadJson> {};

// Only the first diagnostic is compared, so a case may cause further ones. The ASSERT guards the
// access to that first element.
TEST_P(MalformedJson, IsReportedAndSkipped) {
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(GetParam().text, diagnostics);
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(diagnostics[0].file, "r.json");
    EXPECT_EQ(diagnostics[0].line, GetParam().line);
    EXPECT_NE(diagnostics[0].message.find(GetParam().message), std::string::npos)
        << diagnostics[0].message;
    EXPECT_EQ(runs.size(), GetParam().runs);
}

// "0,0,...,0": count values.
std::string EntryOfValues(size_t count) {
    // The text starts with one value and the loop adds the others, so a count of 0 would also give
    // one value.
    std::string values = "0";
    for (size_t i = 1; i < count; ++i) values += ",0";
    return values;
}

// Appends the entry to a valid file of one candidate. The expected messages name it benchmarks[3],
// after the three entries already there, and the valid candidate must still give its run.
std::string WithEntry(const json& entry) {
    json results = test::ResultsJson({{"Move_RTL_IA32_1", {1000}}}, false);
    results["benchmarks"].push_back(entry);
    return results.dump();
}

// Starts from a complete entry and replaces a single key, so that the diagnostic can have no other
// cause.
std::string WithSumEntry(const std::string& key, const json& value) {
    json entry = test::Entry("Move_X/Sum", 1, 0, 10);
    entry[key] = value;
    return WithEntry(entry);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMalformation, MalformedJson,
    testing::Values(
        BadJson{"NotJson", "{\n  \"context\": {},\n  \"benchmarks\": [\n    {\"name\": 12,,}\n", 4,
                "column 17", 0},
        BadJson{"CutShort",
                test::ResultsJson({{"Move_RTL_IA32_1", {1000}}}, false).dump().substr(0, 200), 1,
                "not valid JSON", 0},
        BadJson{"InvalidUtf8", "{\"benchmarks\": [{\"name\": \"Move_\xFF/Sum\", \"score\": 1}]}", 1,
                "not valid JSON", 0},
        BadJson{"TooDeep",
                "{\"benchmarks\": [" + std::string(100, '[') + std::string(100, ']') + "]}", 0,
                "nested deeper", 0},
        // Bounds on what one entry may hold keep the memory of any file small.
        BadJson{"EntryOfTooManyValues", "{\"benchmarks\": [[" + EntryOfValues(100'001) + "]]}", 0,
                "an entry of more than 100000 values", 0},
        BadJson{"TextTooLong",
                "{\"benchmarks\": [{\"name\": \"" + std::string(70'000, 'x') + "\"}]}", 0,
                "a text longer than 64 KiB", 0},
        BadJson{"NotAnObject", "[1, 2]", 0, "no \"benchmarks\" array", 0},
        BadJson{"BenchmarksNotAnArray", "{\"context\": {}, \"benchmarks\": {}}", 0,
                "no \"benchmarks\" array", 0},
        BadJson{"NoContext", "{\"benchmarks\": [{\"name\": \"Move_X/Sum\", \"score\": 5}]}", 0,
                "no \"context\"", 1},
        BadJson{"EntryNotAnObject", WithEntry(7), 0, "benchmarks[3]: not an object", 1},
        BadJson{"EntryWithoutName", WithEntry({{"score", 5}}), 0, "benchmarks[3]: no \"name\"", 1},
        BadJson{"ScoreAText", WithSumEntry("score", "many"), 0, "benchmarks[3]: no \"score\"", 1},
        BadJson{"ScoreNegative", WithSumEntry("score", -1), 0, "benchmarks[3]: no \"score\"", 1},
        BadJson{"ScoreMissing", WithEntry({{"name", "Move_X/Sum"}}), 0,
                "benchmarks[3]: no \"score\"", 1},
        BadJson{"RepetitionNegative", WithSumEntry("repetition_index", -1), 0, "repetition_index",
                1},
        BadJson{"RepetitionHuge", WithSumEntry("repetition_index", 1e12), 0, "repetition_index", 1},
        BadJson{"UnknownRunType", WithSumEntry("run_type", "warmup"), 0, "unknown \"run_type\"", 1},
        BadJson{"EmptyCandidateName", WithEntry(test::Entry("/Sum", 1, 0, 10)), 0, "name is empty",
                1},
        BadJson{"NoSums", "{\"context\": {}, \"benchmarks\": []}", 0, "no candidate sums", 0}),
    [](const testing::TestParamInfo<BadJson>& info) { return info.param.name; });

// A date as the file holds it and the text the run must show for it.
struct DateCase {
    const char* name;
    std::string date;
    std::string shown;
};

class JsonDate : public testing::TestWithParam<DateCase> {};

// The date of a JSON file reads as a log's header writes it; one that is no ISO date
// stays as it is.
TEST_P(JsonDate, IsShownAsTheLogsWriteIt) {
    json results = test::ResultsJson({{"Move_RTL_IA32_1", {1000}}}, false);
    results["context"]["date"] = GetParam().date;
    std::vector<Diagnostic> diagnostics;
    const auto runs = Read(results.dump(), diagnostics);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].date, GetParam().shown);
}

// The valid dates all name the same instant. 05:10:11 at +02:00 is 03:10:11 UTC, and 23:40:11 at
// -0330 plus three and a half hours is 03:10:11 on the next day. The fraction of a second is
// dropped. A month of 13 or an offset of one digit makes the text no date, so it must come back
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    BenchmarkJson, JsonDate,
    testing::Values(
        DateCase{"Utc", "2026-12-24T03:10:11Z", LogDateTimeText(kDateOfResults)},
        DateCase{"Offset", "2026-12-24T05:10:11+02:00", LogDateTimeText(kDateOfResults)},
        DateCase{"NegativeOffsetWithoutColon", "2026-12-23T23:40:11-0330",
                 LogDateTimeText(kDateOfResults)},
        DateCase{"Fraction", "2026-12-24T03:10:11.25+00:00", LogDateTimeText(kDateOfResults)},
        DateCase{"NotADate", "yesterday", "yesterday"},
        DateCase{"BadMonth", "2026-13-24T03:10:11Z", "2026-13-24T03:10:11Z"},
        DateCase{"BadOffset", "2026-12-24T03:10:11+2", "2026-12-24T03:10:11+2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel

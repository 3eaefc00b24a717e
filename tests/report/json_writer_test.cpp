// SPDX-License-Identifier: Apache-2.0
#include "report/json_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "report/scaling_output.h"
#include "tests/report/sample_run.h"

namespace ostrel::report {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Checks the JSON of a run as a document and through a tool that reads it. Written parses what
// JsonText makes, so malformed output ends in an exception; Names gives the order of the entries
// and Entry picks one of them. The tests compare these with figures worked out from the sample,
// then hand two written files to Google Benchmark's compare script. The last test holds the
// scaling output to the same treatment of bytes that are not UTF-8.
json Written(const RunData& data) {
    return json::parse(JsonText(data));
}

std::vector<std::string> Names(const json& document) {
    std::vector<std::string> names;
    for (const json& entry : document["benchmarks"]) names.push_back(entry["name"]);
    return names;
}

// An entry without a repetition_index counts as -1, so -1 asks for an aggregate and 0 or more for
// that repetition. The reference points into document, which must outlive it. If nothing matches,
// the test is marked as failed and a null value comes back, so that the caller can go on.
const json& Entry(const json& document, const std::string& name, int repetition = 0) {
    for (const json& entry : document["benchmarks"])
        if (entry["name"] == name && entry.value("repetition_index", -1) == repetition)
            return entry;
    static const json none;
    ADD_FAILURE() << "no entry " << name;
    return none;
}

TEST(JsonWriter, EntriesPerSizeSubBenchmarkAndSumThenAggregates) {
    const json document = Written(test::SampleRun(1));
    std::vector<std::string> expected;
    // The first number after a sub-benchmark is the size, and a second one is the step, left out
    // when it is 1: /SB4/1/2 is size 1 at step 2.
    const std::vector<std::string> oneRun = {"/SB1/1024", "/SB4/1", "/SB4/1/2", "/SB4/2", "/SB1",
                                             "/SB2",      "/SB3",   "/SB4",     "/SB5",   "/Sum"};
    for (int r = 0; r < 3; ++r)
        for (const std::string& name : oneRun) expected.push_back("Move_KYR_SSE2_10" + name);
    // Single sizes get no aggregates: six names with four aggregates each make 24 entries, after
    // the 30 of the three runs.
    for (const char* name : {"/SB1", "/SB2", "/SB3", "/SB4", "/SB5", "/Sum"})
        for (const char* aggregate : {"_mean", "_median", "_stddev", "_cv"})
            expected.push_back(std::string("Move_KYR_SSE2_10") + name + aggregate);
    // A single run has no aggregates.
    for (const std::string& name : oneRun) expected.push_back("Move_RTL_IA32_1" + name);
    EXPECT_EQ(Names(document), expected);
}

TEST(JsonWriter, SizeEntryInGoogleBenchmarkTerms) {
    // Taken as a copy, because the document is a temporary that is gone after this statement; a
    // reference would dangle.
    const json size = Entry(Written(test::SampleRun(1)), "Move_KYR_SSE2_10/SB1/1024");
    EXPECT_EQ(size["run_name"], "Move_KYR_SSE2_10/SB1/1024");
    EXPECT_EQ(size["run_type"], "iteration");
    EXPECT_EQ(size["repetitions"], 3);
    EXPECT_EQ(size["threads"], 1);
    EXPECT_EQ(size["iterations"], 1000);
    EXPECT_DOUBLE_EQ(size["real_time"].get<double>(), 1000.0);  // 1 ms over 1000 calls
    EXPECT_DOUBLE_EQ(size["cpu_time"].get<double>(), 1000.0);
    EXPECT_EQ(size["time_unit"], "ns");
    // 1024 bytes a call and 1000 calls in 1 ms make 1024000000 bytes a second. That is 976.56 MiB,
    // and the fraction is cut, not rounded.
    EXPECT_EQ(size["bytes_per_second"], 1024 * 1000 * 1000);
    EXPECT_EQ(size["mb_per_second"], 976);
}

// A score's time is the time a mebibyte takes at that score, so that Google
// Benchmark's tools see a higher score as a shorter time; the spans stay a counter.
TEST(JsonWriter, SubBenchmarkAndSumEntriesTimeAMebibyteAtTheirThroughput) {
    const json document = Written(test::SampleRun(1));
    const json sub = Entry(document, "Move_KYR_SSE2_10/SB2");
    EXPECT_EQ(sub["iterations"], 1);
    // At 2000 MiB a second one mebibyte takes 500000 ns. The time follows the throughput of 2000
    // and not the weighted score of 3200.
    EXPECT_DOUBLE_EQ(sub["real_time"].get<double>(), 1e9 / 2000);
    EXPECT_DOUBLE_EQ(sub["cpu_time"].get<double>(), 1e9 / 2000);
    EXPECT_DOUBLE_EQ(sub["span_seconds"].get<double>(), 0.002);
    EXPECT_DOUBLE_EQ(sub["mb_per_second"].get<double>(), 2000);
    EXPECT_DOUBLE_EQ(sub["score"].get<double>(), 3200);
    const json sum = Entry(document, "Move_KYR_SSE2_10/Sum");
    // The five weighted scores add up to 4040.117, which makes the Sum's time about 247518 ns.
    const double score = 350 + 3200 + 415 + 46.2 + 28.917;
    EXPECT_NEAR(sum["score"].get<double>(), score, 1e-9);
    EXPECT_NEAR(sum["real_time"].get<double>(), 1e9 / score, 1e-6);
    // The spans total 0.5064 s and have no part in real_time.
    EXPECT_NEAR(sum["span_seconds"].get<double>(), 0.001 + 0.002 + 0.003 + 0.0004 + 0.5, 1e-12);
    // The medians' times follow the scores' medians.
    const json median = Entry(document, "Move_KYR_SSE2_10/Sum_median", -1);
    EXPECT_NEAR(median["real_time"].get<double>(), 1e9 / median["score"].get<double>(), 1e-6);
}

TEST(JsonWriter, AggregatesAsGoogleBenchmarkNamesThem) {
    const json document = Written(test::SampleRun(1));
    std::vector<double> scores;
    for (int r = 0; r < 3; ++r)
        scores.push_back(Entry(document, "Move_KYR_SSE2_10/Sum", r)["score"]);
    const json mean = Entry(document, "Move_KYR_SSE2_10/Sum_mean", -1);
    EXPECT_EQ(mean["run_name"], "Move_KYR_SSE2_10/Sum");
    EXPECT_EQ(mean["run_type"], "aggregate");
    EXPECT_EQ(mean["aggregate_name"], "mean");
    // For an aggregate, iterations is the number of runs it was made from, not a number of calls.
    EXPECT_EQ(mean["iterations"], 3);
    EXPECT_NEAR(mean["score"].get<double>(), (scores[0] + scores[1] + scores[2]) / 3, 1e-9);
    // Holds only while the sample's second repetition scores between the other two.
    EXPECT_NEAR(Entry(document, "Move_KYR_SSE2_10/Sum_median", -1)["score"].get<double>(),
                scores[1], 1e-9);
    // A cv is the standard deviation divided by the mean, so it has no unit of its own, unlike the
    // other aggregates.
    EXPECT_EQ(Entry(document, "Move_KYR_SSE2_10/SB1_cv", -1)["aggregate_unit"], "percentage");
    // Above 0 only because the sample's repetitions differ; equal ones would give a deviation of
    // exactly 0.
    EXPECT_GT(Entry(document, "Move_KYR_SSE2_10/SB1_stddev", -1)["mb_per_second"].get<double>(), 0);
}

TEST(JsonWriter, ContextAndValidation) {
    const json document = Written(test::SampleRun(1));
    const json& context = document["context"];
    for (const char* key :
         {"date", "host_name", "executable", "num_cpus", "mhz_per_cpu", "cpu_scaling_enabled",
          "caches", "library_build_type", "program", "version", "build_settings", "os", "processor",
          "features", "class", "file_name_stem", "counter_frequency"})
        EXPECT_TRUE(context.contains(key)) << key;
    EXPECT_EQ(context["processor"], "AMD EPYC, 2596.1 MHz");
    EXPECT_EQ(context["caches"][0],
              json({{"type", "Data"}, {"level", 1}, {"size", 49152}, {"num_sharing", 0}}));
    EXPECT_EQ(document["validation"][1], json({{"name", "Move_KYR_PAS_10"},
                                               {"passed", false},
                                               {"message", "Move does not pass Validate17"},
                                               {"seconds", 0.25}}));
}

TEST(JsonWriter, FailedRunIsAnErrorEntryThatComparisonsSkip) {
    RunData data;
    data.benchmarks.push_back(test::Run("Move_ZEP_SSE3_1", 0, 1));
    data.benchmarks.back().failed = true;
    const json document = Written(data);
    // The failure is carried by the run's Sum entry, which is the last one written.
    const json& last = document["benchmarks"].back();
    EXPECT_EQ(last["name"], "Move_ZEP_SSE3_1/Sum");
    EXPECT_EQ(last["error_occurred"], true);
    // No failure text was given, so a fixed word stands in. The next test sets one and finds it
    // here unchanged.
    EXPECT_EQ(last["error_message"], "Failed");
    // The fields Google Benchmark writes for an error run, which its tools expect.
    EXPECT_EQ(last["iterations"], 0);
    EXPECT_EQ(last["real_time"], 0.0);
    EXPECT_EQ(last["cpu_time"], 0.0);
    EXPECT_EQ(last["time_unit"], "ns");
}

TEST(JsonWriter, AggregatesAreOverTheSuccessfulRunsOnly) {
    RunData data;
    // The last argument differs from run to run. With equal sums, the mean below would be the same
    // whether or not the failed run was counted.
    for (int r = 0; r < 3; ++r) data.benchmarks.push_back(test::Run("Move_ZEP_SSE3_1", r, 1 + r));
    data.benchmarks[1].failed = true;
    data.benchmarks[1].failure = "Access violation at address 0000000000000010";
    for (int r = 0; r < 2; ++r) data.benchmarks.push_back(test::Run("Move_KYR_MMX_10", r, 1));
    for (BenchmarkRun& run : data.benchmarks)
        if (run.candidate == "Move_KYR_MMX_10") run.failed = true;
    const json document = Written(data);
    EXPECT_EQ(Entry(document, "Move_ZEP_SSE3_1/Sum", 1)["error_message"],
              "Access violation at address 0000000000000010");
    const json& mean = Entry(document, "Move_ZEP_SSE3_1/Sum_mean", -1);
    // Two of the three runs count, and the mean divides by that 2 as well.
    EXPECT_EQ(mean["iterations"], 2);
    EXPECT_DOUBLE_EQ(mean["score"].get<double>(),
                     static_cast<double>(data.benchmarks[0].sum + data.benchmarks[2].sum) / 2);
    // A candidate that failed every run has no aggregates to be mistaken for a score of 0.
    for (const json& entry : document["benchmarks"])
        EXPECT_FALSE(entry["name"].get<std::string>().starts_with("Move_KYR_MMX_10/Sum_"))
            << entry["name"];
}

TEST(JsonWriter, InvalidUtf8FromTheMachineDoesNotBreakTheFile) {
    RunData data;
    // Neither byte can occur in UTF-8. By default the JSON library throws when it writes such a
    // string, and Written would pass that exception on.
    data.context.processor = "Brand \xff\xfe text";
    EXPECT_NO_THROW(Written(data));
}

// Google Benchmark's own comparison reads two such files.
TEST(JsonWriter, CompareScriptComparesTwoRuns) {
    // The process id keeps the folders of test programs that run at the same time apart.
    const fs::path folder =
        fs::temp_directory_path() / ("ostrel_compare_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // A failed run in each is an error entry the script must read.
    for (const int scale : {1, 2}) {
        // Both files hold the same names, by which the script pairs the entries; only the scale
        // differs.
        RunData data = test::SampleRun(scale);
        data.benchmarks.push_back(test::Run("Move_ZEP_SSE3_1", 0, 1));
        data.benchmarks.back().failed = true;
        data.benchmarks.back().failure = "Move did not return within 120 s";
        WriteJson(data, (folder / (scale == 1 ? "a.json" : "b.json")).string());
    }
    // The script's error stream is joined to its output, so a failed check below can show what
    // went wrong.
    const std::string command = std::string(OSTREL_PYTHON3) + " " + OSTREL_COMPARE_PY +
                                " benchmarks " + (folder / "a.json").string() + " " +
                                (folder / "b.json").string() + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // Comes after the output has been read to its end, because closing the pipe sooner would break
    // off a script that is still writing. The status is 0 only if the script exited with 0.
    const int status = pclose(pipe);
    fs::remove_all(folder);
    EXPECT_EQ(status, 0) << output;
    // Half the throughput, twice the time: +1.0 for the sizes and the scores, and the
    // U test over the repetitions.
    EXPECT_NE(output.find("Move_KYR_SSE2_10/SB1/1024"), std::string::npos) << output;
    EXPECT_NE(output.find("Move_KYR_SSE2_10/Sum_mean"), std::string::npos) << output;
    // The script shows (new - old) / old: 2000 ns against 1000 ns gives +1.0000.
    EXPECT_NE(output.find("+1.0000"), std::string::npos) << output;
    // The U test compares groups of repetitions, here the three runs of Move_KYR_SSE2_10 in each
    // file.
    EXPECT_NE(output.find("U Test"), std::string::npos) << output;
}

}  // namespace
}  // namespace ostrel::report

namespace ostrel::report {
namespace {

// Machine texts that are not UTF-8 are replaced in every JSON file, the scaling one too.
TEST(DocumentText, ReplacesBytesThatAreNotUtf8InEveryWriter) {
    RunContext context;
    context.processor = "Brand\xFF";
    // This byte opens a two-byte sequence that the end of the text cuts off, while the one in the
    // processor's name can never open one. Each becomes a single U+FFFD.
    context.os = "OS\xC3";
    // The scaling writer gets an empty first argument, since only the context matters here.
    for (const std::string& text : {JsonText(RunData{context}), ScalingJson({}, context)}) {
        const nlohmann::json document = nlohmann::json::parse(text);
        EXPECT_EQ(document["context"]["os"], "OS\uFFFD") << text;
        EXPECT_NE(text.find("Brand\uFFFD"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace ostrel::report

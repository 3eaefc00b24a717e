// SPDX-License-Identifier: Apache-2.0
// The JSON context is Google Benchmark's: the same keys with the same kinds of value
// as a real Google Benchmark program writes on this machine, and the same facts.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/startup.h"
#include "report/host_context.h"
#include "report/json_writer.h"

namespace ostrel::report {
namespace {

using nlohmann::json;

json GoogleBenchmarkOutput() {
    const std::string command =
        std::string(OSTREL_GBENCH_PROBE) + " --benchmark_format=json 2>/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return json::parse(output);
}

// The kind of a value as a reader sees it; whole numbers of either sign are one kind.
std::string Kind(const json& value) {
    if (value.is_number_integer()) return "integer";
    return value.type_name();
}

// Every key of expected is in actual with a value of the same kind, down into arrays
// (their first elements) and objects.
void ExpectSameShape(const json& expected, const json& actual, const std::string& where) {
    ASSERT_EQ(Kind(actual), Kind(expected)) << where;
    if (expected.is_object()) {
        for (const auto& [key, value] : expected.items()) {
            ASSERT_TRUE(actual.contains(key)) << where << "." << key;
            ExpectSameShape(value, actual[key], where + "." + key);
        }
    } else if (expected.is_array() && !expected.empty()) {
        ASSERT_FALSE(actual.empty()) << where;
        ExpectSameShape(expected.front(), actual.front(), where + "[0]");
    }
}

class Context : public testing::Test {
  protected:
    static void SetUpTestSuite() { StartProgram(); }
};

TEST_F(Context, HasGoogleBenchmarksKeysAndKindsOfValue) {
    const json google = GoogleBenchmarkOutput();
    ASSERT_TRUE(google.contains("context")) << google.dump();
    RunData data;
    data.context = HostRunContext({"ostrel", "9.4.1", "R- Q- O+", "Linux", "AMD EPYC", "MMX"});
    const json ours = json::parse(JsonText(data));
    ExpectSameShape(google["context"], ours["context"], "context");
    // The program's own fields stay beside them.
    for (const char* key : {"program", "version", "processor", "class", "counter_frequency"})
        EXPECT_TRUE(ours["context"].contains(key)) << key;
}

TEST_F(Context, SaysWhatGoogleBenchmarkSaysOfThisMachine) {
    const json google = GoogleBenchmarkOutput()["context"];
    RunData data;
    data.context = HostRunContext({"ostrel", "9.4.1", "R- Q- O+", "Linux", "AMD EPYC", "MMX"});
    const json ours = json::parse(JsonText(data))["context"];
    EXPECT_EQ(ours["num_cpus"], google["num_cpus"]);
    EXPECT_EQ(ours["cpu_scaling_enabled"], google["cpu_scaling_enabled"]);
    EXPECT_EQ(ours["caches"], google["caches"]);
    ASSERT_EQ(ours["load_avg"].size(), 3u);
    // Measured here, where Google Benchmark takes the system's current figure, which a
    // frequency governor moves: only its kind is the same.
    EXPECT_GT(ours["mhz_per_cpu"].get<int64_t>(), 0);
#ifdef NDEBUG
    EXPECT_EQ(ours["library_build_type"], "release");
#else
    EXPECT_EQ(ours["library_build_type"], "debug");
#endif
}

}  // namespace
}  // namespace ostrel::report

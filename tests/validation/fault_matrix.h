// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the two tables of faulty candidates share: a kind and its expected messages,
// and the ways the commands' outcomes are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "app/guarded_move.h"
#include "benchmark/bench_tools.h"
#include "candidates/candidates.h"

namespace ostrel::test {

// A message, or its start when it ends in "...". "#" stands for the sub-benchmark
// or the validation test that meets the fault, in workloadMessage for "Workload" or
// "Scaling" (the workloads and the scaling threads over the same mix). An empty
// message: the kind passes that command (it breaks nothing the command can see).
// processWide: what it changes belongs to the whole process, so that a check on another
// thread running at the same time could meet it first; pooled validation then runs on one
// worker, for a verdict the scheduler cannot move.
struct FaultyKind {
    const char* name;
    MoveFunction routine;
    std::string validateMessage;
    std::string benchmarkMessage;
    std::string workloadMessage = {};  // at the first mix and level
    std::string scalingMessage = {};   // with fixed blocks
    bool processWide = false;
};

inline const std::string kFault = "Access violation at address ...";
inline const std::string kCallOverrun = "Move did not return within 1 s";
inline const std::string kSpanOverrun = "Move did not return within 2 s";
inline constexpr std::chrono::seconds kHangSpanLimit{2};  // kSpanOverrun's

// The index the faulty candidate takes the place of in Validate all and Bench All.
inline constexpr int kFaultyIndex = 3;

// The short limits that stop a hang (kCallOverrun, kSpanOverrun) are the faulty
// candidate's alone: in Bench All the others, the slowest byte loops among them, keep the
// program's own limits, which they stay far below even instrumented on a busy machine.
inline void LimitsFor(bool faultyRuns, BenchTools& tools, std::chrono::milliseconds hangCallLimit,
                      std::chrono::milliseconds hangSpanLimit) {
    tools.callTimeLimit = faultyRuns ? hangCallLimit : kCallTimeLimit;
    tools.spanTimeLimit = faultyRuns ? hangSpanLimit : kSpanTimeLimit;
}

inline void ExpectMessage(const std::string& message, std::string expected, const std::string& where) {
    if (const auto hash = expected.find('#'); hash != std::string::npos) expected.replace(hash, 1, where);
    if (expected.ends_with("...")) {
        const std::string start = expected.substr(0, expected.size() - 3);
        EXPECT_EQ(message.substr(0, start.size()), start) << message;
    } else {
        EXPECT_EQ(message, expected);
    }
}

// The line --bench prints below a failed run: its reason, which is the message of the
// sub-benchmark that met the fault (the first to run), checked where it names none.
inline void ExpectReasonLine(const std::string& line, const std::string& subBenchmark5Message) {
    ASSERT_TRUE(line.starts_with("  ") && line.size() > 2) << line;
    const bool named = subBenchmark5Message.find('#') != std::string::npos ||
                       subBenchmark5Message.find("SubBenchmark5") != std::string::npos ||
                       subBenchmark5Message.find("sub-benchmark 5") != std::string::npos;
    if (!named) ExpectMessage(line.substr(2), subBenchmark5Message, "");
}

// What run raised, empty when it raised nothing.
template <class Run>
std::string MessageOf(Run&& run) {
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The lines of a headless command's stdout.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline size_t TabsIn(const std::string& line) {
    return static_cast<size_t>(std::count(line.begin(), line.end(), '\t'));
}

}  // namespace ostrel::test

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The run as JSON in the layout of Google Benchmark's output, so that its tools
// (compare.py) read it: {"context": ..., "benchmarks": [...], "validation": [...]}.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/result_entry.h"
#include "report/run_data.h"

namespace ostrel::report {

// Benchmark entries, per candidate and repetition: one per size
// ("Move_KYR_SSE2_10/SB1/1024"; a size that recurs within sub-benchmark 4 gets
// "/2", "/3", ... after it), one per sub-benchmark ("Move_KYR_SSE2_10/SB1": the
// result as mb_per_second, the weighted value as score) and one for the sum
// ("Move_KYR_SSE2_10/Sum"). Sub-benchmark and sum entries count one iteration whose
// real_time is the time one mebibyte takes at their throughput (the result, or the
// score of the sum), their timed spans' total is span_seconds. With more than one repetition of a
// candidate, the mean, median, stddev and cv of its sub-benchmark and sum entries
// follow as aggregates.
std::string JsonText(const RunData& data);

// The entries of the benchmark runs, before their aggregates.
std::vector<ResultEntry> BenchmarkEntries(const std::vector<BenchmarkRun>& runs);

// The "context" object every JSON file of the program starts with.
nlohmann::ordered_json ContextJson(const RunContext& context);

// The text of a JSON document as every data file of the program has it: indented by two,
// and bytes that are not UTF-8 (brand strings, OS names are not trusted to be) replaced.
std::string DocumentText(const nlohmann::ordered_json& document);

// Writes JsonText to path; a failed write leaves an old file as it was.
void WriteJson(const RunData& data, const std::string& path);

}  // namespace ostrel::report

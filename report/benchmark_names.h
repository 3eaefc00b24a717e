// SPDX-License-Identifier: Apache-2.0
#pragma once
// The names of the benchmark entries, shared by the JSON and CSV writers.
#include <map>
#include <string>

#include "report/run_data.h"

namespace ostrel::report {

// "Move_KYR_SSE2_10/SB1"
std::string SubBenchmarkName(const std::string& candidate, int subBenchmark);
// "Move_KYR_SSE2_10/Sum"
std::string SumName(const std::string& candidate);

// The names of one run's sizes: "Move_KYR_SSE2_10/SB1/1024"; a size measured again
// within its sub-benchmark (sub-benchmark 4 repeats its small sizes) gets its
// occurrence after it: ".../SB4/1/2", ".../SB4/1/3".
class SizeNamer {
  public:
    explicit SizeNamer(std::string candidate) : candidate_(std::move(candidate)) {}
    std::string Name(const SizeResult& size);

  private:
    std::string candidate_;
    std::map<std::pair<int, int64_t>, int> seen_;
};

}  // namespace ostrel::report

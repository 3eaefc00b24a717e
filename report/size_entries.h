// SPDX-License-Identifier: Apache-2.0
#pragma once
// The per-size entries of JSON results ("Move_KYR_SSE2_10/SB1/1024", and ".../SB4/1/2"
// for a size measured again): bytes per second at each size of sub-benchmarks 1 to 4.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "report/run.h"

namespace ostrel {

struct SizeEntryName {
    std::string candidate;
    int subBenchmark = 0;  // 1 to 4
    int64_t size = 0;
};

// The parts of a size entry's name; nothing for any other name.
std::optional<SizeEntryName> ParseSizeEntryName(const std::string& name);

// Gathers a file's size figures by repetition, then gives each run its curves.
class SizeSamples {
  public:
    void Add(int64_t repetition, const SizeEntryName& name, double bytesPerSecond);
    // The medians of the repetitions given (all of them when empty) per candidate,
    // sub-benchmark and size.
    std::vector<SizeCurve> Curves(std::optional<int64_t> repetition = std::nullopt) const;

  private:
    using Key = std::tuple<std::string, int, int64_t>;  // candidate, sub-benchmark, size
    std::map<int64_t, std::map<Key, std::vector<double>>> samples_;
    std::vector<std::string> order_;  // candidates as met
};

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/benchmark_names.h"

namespace ostrel::report {

// Builds entry names from a candidate, a sub-benchmark and an array size; SizeNamer counts
// repeats, so one instance must serve a whole run, in measuring order.
std::string SubBenchmarkName(const std::string& candidate, int subBenchmark) {
    return candidate + "/SB" + std::to_string(subBenchmark);
}

std::string SumName(const std::string& candidate) {
    return candidate + "/Sum";
}

std::string SizeNamer::Name(const SizeResult& size) {
    // A new key starts at 0, so the first occurrence is 1 and gets no suffix.
    const int occurrence = ++seen_[{size.subBenchmark, size.arraySize}];
    std::string name =
        SubBenchmarkName(candidate_, size.subBenchmark) + "/" + std::to_string(size.arraySize);
    if (occurrence > 1) name += "/" + std::to_string(occurrence);
    return name;
}

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// What --validate and --bench were asked for.
struct HeadlessOptions {
    std::vector<std::string> names;  // candidates; all when empty
    int jobs = 0;                    // validation threads; 0: one per allowed processor
    int repetitions = 1;             // benchmark runs per candidate
    std::string jsonPath;            // empty: no JSON file
    std::string csvPath;             // empty: no CSV file
    std::string htmlPath;            // empty: no report page
    // --workloads
    std::vector<std::string> mixes;      // mix names; the defaults when empty
    std::vector<std::string> mixFiles;   // the user's own mixes, run beside them
    std::vector<std::string> levels;     // level names; all when empty
    uint64_t seed = 1;
};

}  // namespace ostrel

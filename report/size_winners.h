// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fastest candidate at each size the sub-benchmarks measure, and the classes of
// neighbouring sizes that one candidate wins: the table a composed move dispatches on.
#include <cstdint>
#include <string>
#include <vector>

#include "report/run.h"

namespace ostrel {

struct WinnerClass {
    // The counts it takes: from the class's first size to the next class's first size
    // less one; the first class from 0 (and below), the last up to the largest count.
    int64_t firstCount = 0;
    int64_t lastCount = 0;
    int64_t firstSize = 0;  // the sizes measured in it
    int64_t lastSize = 0;
    size_t sizes = 0;
    std::string winner;
    std::string nextBest;  // empty when no other candidate has every size of the class
    double lead = 0;       // how much faster the winner is than the next best, 0.08 for 8 %
};

struct SizeWinners {
    std::vector<WinnerClass> classes;  // ascending counts
    std::vector<std::string> failed;   // left out: they failed in a run
    std::vector<std::string> sources;  // the runs read, in order
};

// A candidate's figure at a size is the geometric mean of its bytes per second over
// the sub-benchmarks that measure that size (each the median over the runs); a
// candidate missing one of them is not judged at that size. Equal figures keep the
// winner of the size before, else go to the candidate met first. Candidates that
// failed in any run, and those named in leftOut, are not judged at all.
SizeWinners FindSizeWinners(const std::vector<Run>& runs, const std::vector<std::string>& leftOut = {});

// A table of the classes, then the candidates left out and the runs read.
std::vector<std::string> WinnerTextLines(const SizeWinners& winners);

// first_count,last_count,first_size,last_size,sizes,winner,next_best,lead_percent
std::vector<std::string> WinnerCsvLines(const SizeWinners& winners);

// {"runs": [...], "classes": [{...}], "failed": [...]}
std::string WinnerJsonText(const SizeWinners& winners);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The runs of the files given to the comparison, each file read as what it holds.
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"
#include "report/run.h"

namespace ostrel {

// One run per benchmark block of a log; validation blocks and blocks without a
// benchmark line are left out with a diagnostic.
std::vector<Run> RunsOfBenchmarkLog(const std::string& fileName, std::string_view text,
                                    std::vector<Diagnostic>& diagnostics);

// Named *.json, or its first character that is not blank (after a byte order mark) is "{".
bool LooksLikeJsonFile(const std::string& path);

// Every file in turn: a JSON results file when it is named *.json or its first
// non-blank character is "{" (read as a stream, of any size), a benchmark log
// otherwise (at most kMaxInputFileBytes). At most kMaxRuns runs and
// Run::kMaxCandidates candidates in all (the table's rows), so that the comparison's
// memory stays bounded whatever the inputs.
std::vector<Run> ReadRunFiles(const std::vector<std::string>& paths,
                              std::vector<Diagnostic>& diagnostics);

}  // namespace ostrel

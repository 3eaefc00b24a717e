// SPDX-License-Identifier: Apache-2.0
#pragma once
// A size mix: how often real callers move each byte count, and where the data says so,
// how their pointers are aligned and how often source and destination overlap.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"

namespace ostrel::workload {

// One entry of a distribution: a value (a count in bytes, or an alignment) and its weight.
struct Weighted {
    int64_t value = 0;
    double probability = 0;  // normalised: the weights of a distribution add up to 1
};

// Alignments are powers of two from 1 to 64; an entry a means "aligned to a bytes, not
// to 2a" (64: to 64 or more).
using AlignmentTable = std::vector<Weighted>;

struct SizeMix {
    std::string name;  // MemmoveGoogleA, Memmove_Fleet, ...
    std::string file;  // where it was read from
    std::vector<Weighted> sizes;
    AlignmentTable sourceAlignment;  // empty: any byte offset
    AlignmentTable destAlignment;
    double overlapProbability = 0;  // the share of calls whose blocks overlap

    int64_t LargestSize() const { return sizes.empty() ? 0 : sizes.back().value; }
    double MeanSize() const;
};

// The largest buffer a call sequence moves within. A call of n bytes is placed in a
// window of 4 n + 256, so a mix's sizes are checked against it as the file is read,
// before anything is allocated.
inline constexpr int64_t kMaxBufferBytes = int64_t{1} << 31;
inline constexpr int64_t kMaxMixSize = (kMaxBufferBytes - 256) / 4;
// The most rows a mix file may have; a longer file is refused, never cut.
inline constexpr size_t kMaxMixRows = 999'999;

// The comma-separated fields of a line of the data files (which quote nothing).
std::vector<std::string_view> SplitFields(std::string_view line);

// Reads a distribution CSV: a header line naming the columns, then rows of numbers.
// valueColumn ("size" or "alignment") and "probability" must be columns; other columns
// are read as numbers and not used. Only a regular file is read. Values are whole numbers
// from 0 (sizes up to kMaxMixSize)
// (alignments powers of two up to 64), each once; probabilities finite and >= 0, not all 0.
// Returns the rows normalised and ordered by value, or nothing with a diagnostic
// "file:line: problem" for the first bad line.
bool ReadDistribution(const std::string& path, const std::string& valueColumn,
                      std::vector<Weighted>& out, std::vector<Diagnostic>& diagnostics);

// A user's mix, "size,probability", named after the file without its extension.
bool ReadMixFile(const std::string& path, SizeMix& mix, std::vector<Diagnostic>& diagnostics);

}  // namespace ostrel::workload

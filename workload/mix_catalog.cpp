// SPDX-License-Identifier: Apache-2.0
#include "workload/mix_catalog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "report/input_file.h"

namespace ostrel::workload {

namespace {

namespace fs = std::filesystem;

// Collects the shipped mixes from three folders into one list. ReadShippedMixes sets what a mix
// has besides its sizes, then AddMix reads the size table and appends the mix only if that
// succeeds. For fleetbench the summary comes first, because its rows say which size files to open
// and carry the overlap and alignment those mixes need. Problems are gathered in diagnostics and
// cost only the mix concerned, or all of fleetbench's when the summary itself cannot be used. The
// names here double as file names without ".csv".
constexpr const char* kLlvmMixes[] = {
    "MemmoveGoogleA", "MemmoveGoogleB", "MemmoveGoogleD", "MemmoveGoogleL", "MemmoveGoogleM",
    "MemmoveGoogleQ", "MemmoveGoogleS", "MemmoveGoogleU", "MemmoveGoogleW", "MemcpyGoogleA",
    "MemcpyGoogleB",  "MemcpyGoogleD",  "MemcpyGoogleL",  "MemcpyGoogleM",  "MemcpyGoogleQ",
    "MemcpyGoogleS",  "MemcpyGoogleU",  "MemcpyGoogleW",  "Uniform384To4096"};

// The order matters: the entry at index a stands for alignment 1 << a, so "align16" at index 4
// gives 16.
constexpr const char* kSummaryAlignments[] = {"align1",  "align2",  "align4", "align8",
                                              "align16", "align32", "align64"};

// fleetbench's summary: per mix its overlap probability and one alignment table for both
// pointers. Bad rows are left out with a diagnostic; their mixes then have neither.
struct SummaryRow {
    // Also the stem of the mix's size file.
    std::string name;
    double overlap = 0;
    // Ascending, without zero shares, and normalised by ReadSummary.
    AlignmentTable alignment;
};

// An unreadable or empty file or an incomplete header gives no rows; a bad row is skipped alone
// and the rows after it are still read.
std::vector<SummaryRow> ReadSummary(const std::string& path, std::vector<Diagnostic>& diagnostics) {
    std::vector<SummaryRow> rows;
    const auto text = ReadInputFile(path, diagnostics);
    if (!text) return rows;
    const std::vector<std::string_view> lines = SplitLines(*text, path, diagnostics);
    if (lines.empty()) {
        diagnostics.push_back({path, 0, "empty file"});
        return rows;
    }
    const std::vector<std::string_view> header = SplitFields(lines[0]);
    const auto column = [&](std::string_view name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    // Positions in the header: [0] the name, [1] the overlap, [2 + a] the share of alignment 1 <<
    // a. An absent column shows as header.size().
    std::vector<size_t> needed = {column("name"), column("overlap_probability")};
    for (const char* align : kSummaryAlignments) needed.push_back(column(align));
    if (std::find(needed.begin(), needed.end(), header.size()) != needed.end()) {
        diagnostics.push_back(
            {path, 1, "the header lacks name, overlap_probability or align1 ... align64"});
        return rows;
    }
    for (size_t i = 1; i < lines.size() && i <= kMaxMixRows; ++i) {
        const std::vector<std::string_view> fields = SplitFields(lines[i]);
        const auto bad = [&](const std::string& message) {
            diagnostics.push_back({path, i + 1, message});
        };
        if (fields.size() != header.size()) {
            bad("the row has " + std::to_string(fields.size()) + " fields, the header " +
                std::to_string(header.size()));
            continue;
        }
        // True only when the whole field is a number from 0 to 1. On false, value may still have
        // been overwritten, so callers drop the row.
        const auto number = [&](size_t at, double& value) {
            const std::string_view field = fields[at];
            const auto [end, error] =
                std::from_chars(field.data(), field.data() + field.size(), value);
            return error == std::errc() && end == field.data() + field.size() &&
                   std::isfinite(value) && value >= 0 && value <= 1;
        };
        SummaryRow row;
        row.name = std::string(fields[needed[0]]);
        if (!number(needed[1], row.overlap)) {
            bad("the overlap probability is no number from 0 to 1");
            continue;
        }
        double total = 0;
        // Noted instead of leaving the loop at once, so a row with several bad shares gets a
        // single diagnostic.
        bool good = true;
        for (size_t a = 0; a < std::size(kSummaryAlignments); ++a) {
            double share = 0;
            if (!number(needed[2 + a], share)) good = false;
            total += share;
            if (share > 0) row.alignment.push_back({int64_t{1} << a, share});
        }
        if (!good || !(total > 0)) {
            bad("the alignment shares are not numbers from 0 to 1 with a sum above 0");
            continue;
        }
        // The shares need not add up to 1 as read: 0.5 and 0.3 become 0.625 and 0.375.
        for (Weighted& share : row.alignment) share.probability /= total;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes the mix by value with its name and tables already set; when the sizes do not read, it is
// dropped here and the list stays as it was.
void AddMix(std::vector<SizeMix>& mixes, SizeMix mix, const std::string& path,
            std::vector<Diagnostic>& diagnostics) {
    mix.file = path;
    if (ReadDistribution(path, "size", mix.sizes, diagnostics)) mixes.push_back(std::move(mix));
}

}  // namespace

// Plain ASCII ranges, so the answer does not depend on the locale. As '/' is not allowed, a name
// with ".csv" added stays a single path component, which ReadShippedMixes needs when it builds a
// path from a summary row.
bool UsableMixName(const std::string& name) {
    if (name.empty() || name.size() > 63 || name == "Score") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

// Memmove_Fleet is not among kLlvmMixes, so it is there only if the summary has a usable row for
// it.
const std::vector<std::string>& DefaultMixNames() {
    static const std::vector<std::string> names = {
        "MemmoveGoogleA", "MemmoveGoogleB", "MemmoveGoogleD", "MemmoveGoogleL", "MemmoveGoogleM",
        "MemmoveGoogleQ", "MemmoveGoogleS", "MemmoveGoogleU", "MemmoveGoogleW", "Memmove_Fleet"};
    return names;
}

std::vector<SizeMix> ReadShippedMixes(const std::string& dataFolder,
                                      std::vector<Diagnostic>& diagnostics) {
    const fs::path root = fs::path(dataFolder) / "distributions";
    std::vector<SizeMix> mixes;
    for (const char* name : kLlvmMixes) {
        // Alignment tables stay empty and the overlap 0: DrawSequence then places these blocks at
        // any byte offset and always disjoint.
        SizeMix mix;
        mix.name = name;
        AddMix(mixes, std::move(mix), (root / "llvm" / (std::string(name) + ".csv")).string(),
               diagnostics);
    }
    for (SummaryRow& row : ReadSummary((root / "fleetbench" / "summary.csv").string(), diagnostics)) {
        if (!UsableMixName(row.name)) {
            diagnostics.push_back({(root / "fleetbench" / "summary.csv").string(), 0,
                                   "a mix name that is not usable; left out"});
            continue;
        }
        SizeMix mix;
        mix.name = row.name;
        mix.overlapProbability = row.overlap;
        // Copied first and moved second; the other way round the source would get an emptied
        // table.
        mix.sourceAlignment = row.alignment;
        mix.destAlignment = std::move(row.alignment);
        AddMix(mixes, std::move(mix), (root / "fleetbench" / (row.name + ".csv")).string(),
               diagnostics);
    }
    const fs::path glibc = root / "glibc";
    SizeMix spec2017;
    spec2017.name = "SPEC2017";
    // Both tables or no mix: an empty table would mean any byte offset, not an unknown alignment.
    // If the source table fails, the destination's is not read.
    const bool aligned =
        ReadDistribution((glibc / "glibc-bench-memcpy-random-srcalign-SPEC2017.csv").string(),
                         "alignment", spec2017.sourceAlignment, diagnostics) &&
        ReadDistribution((glibc / "glibc-bench-memcpy-random-dstalign-SPEC2017.csv").string(),
                         "alignment", spec2017.destAlignment, diagnostics);
    if (aligned)
        AddMix(mixes, std::move(spec2017),
               (glibc / "glibc-bench-memcpy-random-size-SPEC2017.csv").string(), diagnostics);
    return mixes;
}

}  // namespace ostrel::workload

// SPDX-License-Identifier: Apache-2.0
#include "validation/battery_steps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/process_state.h"
#include "validation/overlap_tests.h"
#include "validation/page_edge_tests.h"
#include "validation/separate_copy_tests.h"

namespace ostrel {

namespace {

CountRange Nothing(const ValidationLimits&) { return {0, 0}; }
std::vector<CountRange> NoParts(const ValidationLimits&) { return {{0, 0}}; }

template <bool (*kTest)(const ValidationLimits&)>
bool RunSeparateCopy(BatteryContext& context, CountRange) {
    return kTest(context.limits);
}

// Validate21's units: a unit per count and source offset, k standing for count
// first + k / kValidate21Offsets and source offset k % kValidate21Offsets.
CountRange Validate21Units(const ValidationLimits& limits) {
    return {0, (limits.validate21.last - limits.validate21.first + 1) * kValidate21Offsets - 1};
}

// A unit each: a count's 256 moves of 4 MiB take seconds with a slow candidate,
// a source offset's sixteen a tenth of that.
std::vector<CountRange> Validate21Parts(const ValidationLimits& limits) {
    std::vector<CountRange> parts;
    const CountRange units = Validate21Units(limits);
    for (int32_t k = units.first; k <= units.last; ++k) parts.push_back({k, k});
    return parts;
}

// The window is repainted after each count, so that it stays drawn and a close ends the run soon.
bool RunValidate21(BatteryContext& context, CountRange units) {
    for (int32_t k = units.first; k <= units.last;) {
        const int32_t size = context.limits.validate21.first + k / kValidate21Offsets;
        const int32_t firstOffset = k % kValidate21Offsets;
        const int32_t lastOffset = std::min(kValidate21Offsets - 1, firstOffset + (units.last - k));
        if (!Validate21Offsets(size, {firstOffset, lastOffset}, context.limits)) return false;
        if (lastOffset == kValidate21Offsets - 1) context.view.RepaintNow();
        k += lastOffset - firstOffset + 1;
    }
    return true;
}

bool RunTrivialCases(BatteryContext& context, CountRange) {
    ValidateTrivialCases(context.buffers, context.limits);
    return true;
}

template <OverlapTest kTest>
CountRange Shifts(const ValidationLimits& limits) {
    return OverlapShifts(kTest, limits);
}

// Consecutive shifts until each part has refilled about overlapElementsPerPiece elements.
template <OverlapTest kTest>
std::vector<CountRange> ShiftParts(const ValidationLimits& limits) {
    const CountRange shifts = OverlapShifts(kTest, limits);
    const int64_t elements = OverlapElements(kTest, limits);
    std::vector<CountRange> parts;
    int64_t work = 0;
    for (int32_t s = shifts.first; s <= shifts.last; ++s) {
        if (work == 0) parts.push_back({s, s});
        parts.back().last = s;
        // Both patterns make N - 2s + 1 calls at shift s, each refilling all N elements.
        work += (elements - 2 * s + 1) * elements;
        if (work >= limits.overlapElementsPerPiece) work = 0;
    }
    return parts;
}

template <OverlapTest kTest>
bool RunOverlap(BatteryContext& context, CountRange shifts) {
    return ValidateOverlapShifts(context.view, kTest, shifts, context.limits);
}

CountRange ArraySizes(const ValidationLimits& limits) { return {1, limits.arrayCopySize}; }

bool RunArrayCopy(BatteryContext& context, CountRange sizes) {
    ValidateArrayCopy(context.view, context.buffers, context.limits, context.runStart, sizes);
    return true;
}

// Page edges: a unit per count of PageEdgeCounts, by its place there.
CountRange PageEdgeUnits(const ValidationLimits& limits) {
    return {0, static_cast<int32_t>(PageEdgeCounts(limits).size()) - 1};
}

// Consecutive counts in parts of about equal work: each count makes the same
// few hundred calls, costing a fixed part and its length.
std::vector<CountRange> PageEdgeParts(const ValidationLimits& limits) {
    const std::vector<int32_t> counts = PageEdgeCounts(limits);
    constexpr int64_t kFixedWork = 2048;
    constexpr int kParts = 8;
    int64_t total = 0;
    for (const int32_t count : counts) total += count + kFixedWork;
    std::vector<CountRange> parts;
    int64_t work = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(counts.size()); ++k) {
        if (parts.empty() || work * kParts >= total * static_cast<int64_t>(parts.size())) parts.push_back({k, k});
        parts.back().last = k;
        work += counts[static_cast<size_t>(k)] + kFixedWork;
    }
    return parts;
}

bool RunPageEdges(BatteryContext& context, CountRange units) {
    const std::vector<int32_t> counts = PageEdgeCounts(context.limits);
    const auto first = counts.begin() + units.first;
    ValidatePageEdges(context.view, std::span<const int32_t>(first, first + (units.last - units.first + 1)), {},
                      context.limits.callTimeLimit);
    return true;
}

#define SEPARATE_COPY(name) \
    {#name " Running", true, "Move does not pass " #name, false, false, false, Nothing, NoParts, RunSeparateCopy<name>}
#define OVERLAP(status, test, failure) \
    {status, false, failure, true, false, false, Shifts<test>, ShiftParts<test>, RunOverlap<test>}

constexpr BatteryStep kSteps[] = {
    SEPARATE_COPY(Validate17),
    SEPARATE_COPY(Validate18),
    SEPARATE_COPY(Validate19),
    SEPARATE_COPY(Validate20),
    {"Validate21 Running", true, "Move does not pass Validate21", false, false, false, Validate21Units,
     Validate21Parts, RunValidate21},
    {nullptr, false, nullptr, false, true, false, Nothing, NoParts, RunTrivialCases},
    OVERLAP("Validating overlapped Byte case left", OverlapTest::ByteLeft,
            "Move does not handle overlapped Byte case left"),
    OVERLAP("Validating overlapped Byte case rigth", OverlapTest::ByteRight,
            "Move does not handle overlapped Byte case rigth"),
    OVERLAP("Validating overlapped Cardinal case left", OverlapTest::CardinalLeft,
            "Move does not handle overlapped Cardinal case left"),
    OVERLAP("Validating overlapped Cardinal case rigth", OverlapTest::CardinalRight,
            "Move does not handle overlapped Cardinal case rigth"),
    // The big tests report with the small Cardinal tests' messages.
    OVERLAP("Validating big overlapped Cardinal case left", OverlapTest::BigCardinalLeft,
            "Move does not handle overlapped Cardinal case left"),
    OVERLAP("Validating big overlapped Cardinal case rigth", OverlapTest::BigCardinalRight,
            "Move does not handle overlapped Cardinal case rigth"),
    {"Validating Array copy", false, nullptr, false, true, true, ArraySizes, ArrayCopyParts, RunArrayCopy},
    // Beyond the battery: blocks flush against an inaccessible page.
    {"Validating page edges", false, nullptr, false, false, false, PageEdgeUnits, PageEdgeParts, RunPageEdges},
};

#undef SEPARATE_COPY
#undef OVERLAP

constexpr int kTrivialCasesStep = 5;
constexpr int kArrayCopyStep = 12;
static_assert(kSteps[kTrivialCasesStep].run == RunTrivialCases);
static_assert(kSteps[kArrayCopyStep].run == RunArrayCopy);

}  // namespace

void RunBatteryStep(BatteryContext& context, const BatteryStep& step, CountRange part) {
    ProcessState state;
    const bool passed = step.run(context, part);
    state.Check();
    if (passed) return;
    if (step.redOnFailure) context.view.SetErrorEditColour(kRed);
    throw std::runtime_error(step.failure);
}

std::span<const BatteryStep> BatterySteps() { return kSteps; }
int TrivialCasesStep() { return kTrivialCasesStep; }
int ArrayCopyStep() { return kArrayCopyStep; }

std::vector<CountRange> ArrayCopyParts(const ValidationLimits& limits) {
    const int32_t sizes = limits.arrayCopySize;
    const int32_t pieces = std::clamp(limits.arrayCopyPieces, 1, std::max(sizes, 1));
    // Work up to size n: fixed * n + n (n + 1) / 2; the part boundaries split it evenly.
    const long double fixed = sizes / 16.0L + 0.5L;
    const long double total = fixed * sizes + static_cast<long double>(sizes) * sizes / 2;
    std::vector<CountRange> parts;
    int32_t first = 1;
    for (int32_t k = 1; k <= pieces && first <= sizes; ++k) {
        const long double work = total * k / pieces;
        auto last = static_cast<int32_t>(std::llround(std::sqrt(fixed * fixed + 2 * work) - fixed));
        last = k == pieces ? sizes : std::clamp(last, first, sizes);
        parts.push_back({first, last});
        first = last + 1;
    }
    return parts;
}

}  // namespace ostrel

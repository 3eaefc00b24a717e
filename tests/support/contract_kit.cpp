// SPDX-License-Identifier: Apache-2.0
#include "tests/support/contract_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "app/guarded_move.h"
#include "platform/fault_trap.h"
#include "tests/support/guarded_buffer.h"

namespace ostrel::test {

namespace {

// Filled and compared bytes kept below the lower buffer and above the higher one, so that a write
// just outside the destination shows up as a difference.
constexpr size_t kMargin = 64;
constexpr size_t kRegionCapacity = 6 * 1024 * 1024;

// One workspace serves all the region moves, so they must not run at the same time. The seed
// carries on from move to move, which gives each one fresh bytes.
struct Workspace {
    GuardedBuffer region{kRegionCapacity, GuardedBuffer::Placement::AgainstStart};
    std::unique_ptr<uint8_t[]> expected{new uint8_t[kRegionCapacity]};
    uint32_t seed = 0x9E3779B9u;
};

Workspace& Space() {
    static Workspace space;
    return space;
}

// Non-periodic bytes, so a byte taken from the wrong place almost never matches.
void Fill(uint8_t* bytes, size_t length, uint32_t& seed) {
    // The top byte is taken because the low bits of a generator modulo 2^32 have short periods:
    // the lowest byte would repeat at least every 256 steps.
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>(seed >> 24);
    }
}

std::string Describe(int32_t count, const uint8_t* source, const uint8_t* dest) {
    return "count " + std::to_string(count) + ", source mod 16 = " +
           std::to_string(reinterpret_cast<uintptr_t>(source) % 16) + ", dest - source = " +
           std::to_string(dest - source);
}

// Runs the candidate through the guard inside a trap scope; empty text when it returned cleanly.
std::string Call(MoveFunction routine, const void* source, void* dest, int32_t count) {
    // A fault or a broken calling rule that arrives as an exception becomes text here, so the
    // sweep can report it and go on to the next move.
    try {
        RunTrapped([&] { GuardedCall(routine, source, dest, count); });
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The same move is made by memmove on a copy of the region, then the two are compared whole: the
// destination, the source around it and the margins.
std::string MoveInRegion(MoveFunction routine, int32_t count, size_t sourcePos, size_t destPos) {
    Workspace& space = Space();
    // A zero or negative count moves nothing, so the expected region stays as it was filled.
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    const size_t length = std::max(sourcePos, destPos) + n + kMargin;
    // Thrown outside Call, so a move that does not fit ends the check instead of being recorded as
    // the candidate's failure.
    if (length > kRegionCapacity) throw std::invalid_argument("contract kit: move too large");
    uint8_t* region = space.region.data();
    Fill(region, length, space.seed);
    std::memcpy(space.expected.get(), region, length);
    if (n > 0) std::memmove(space.expected.get() + destPos, space.expected.get() + sourcePos, n);

    const std::string fault = Call(routine, region + sourcePos, region + destPos, count);
    const std::string where = Describe(count, region + sourcePos, region + destPos);
    if (!fault.empty()) return where + ": " + fault;
    if (std::memcmp(region, space.expected.get(), length) == 0) return {};
    // The comparison above found a difference, so this search ends within the region.
    size_t first = 0;
    while (region[first] == space.expected[first]) ++first;
    // Signed, so that a byte before the destination gets a negative offset. With 8 bytes moved to
    // position 64, a difference at 72 has offset 8, the first one outside.
    const ptrdiff_t offset = static_cast<ptrdiff_t>(first) - static_cast<ptrdiff_t>(destPos);
    const bool inside = offset >= 0 && offset < static_cast<ptrdiff_t>(n);
    return where + ": " + (inside ? "wrong byte at destination offset " : "byte written at offset ") +
           std::to_string(offset) + (inside ? "" : " outside the destination");
}

size_t AlignUp16(size_t value) { return (value + 15) & ~size_t{15}; }

}  // namespace

std::string CheckMove(MoveFunction routine, int32_t count, unsigned sourceMisalign,
                      ptrdiff_t destMinusSource) {
    // Room for a destination below the source. For a distance of -20 the source goes to
    // AlignUp16(84) = 96 plus its misalignment, and the destination to at least 76, still above
    // the margin.
    const size_t below = destMinusSource < 0 ? static_cast<size_t>(-destMinusSource) : 0;
    const size_t sourcePos = AlignUp16(kMargin + below) + sourceMisalign % 16;
    return MoveInRegion(routine, count, sourcePos,
                        static_cast<size_t>(static_cast<ptrdiff_t>(sourcePos) + destMinusSource));
}

std::string CheckSeparateMove(MoveFunction routine, int32_t count, unsigned sourceMisalign,
                              unsigned destMisalign, bool destAbove) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    const size_t low = kMargin;
    // The extra 16 bytes take in the lower buffer's misalignment of up to 15, so the two never
    // overlap. For one byte, the lower ends by 80 and the higher starts at 96 or later.
    const size_t high = AlignUp16(kMargin + n + 16);
    const size_t sourcePos = (destAbove ? low : high) + sourceMisalign % 16;
    const size_t destPos = (destAbove ? high : low) + destMisalign % 16;
    return MoveInRegion(routine, count, sourcePos, destPos);
}

// For counts that must move nothing: both pointers derive from an inaccessible address, and the
// deltas put the destination on, above, below and unaligned to the source.
std::string CheckNoAccess(MoveFunction routine, int32_t count) {
    static GuardedBuffer nothing(0, GuardedBuffer::Placement::AgainstStart);
    uint8_t* address = nothing.inaccessible();
    for (const ptrdiff_t delta : {ptrdiff_t{0}, ptrdiff_t{16}, ptrdiff_t{-16}, ptrdiff_t{1}}) {
        const std::string fault = Call(routine, address, address + delta, count);
        if (!fault.empty()) return "count " + std::to_string(count) + ": " + fault;
    }
    return {};
}

// The count must not be negative, as it is cast to size_t without a clamp. Only the destination's
// contents are compared here; writes around it are left to MoveInRegion.
std::string CheckReadBounds(MoveFunction routine, int32_t count, unsigned destMisalign) {
    const auto n = static_cast<size_t>(count);
    static GuardedBuffer atEnd(1 << 21, GuardedBuffer::Placement::AgainstEnd);
    static GuardedBuffer atStart(1 << 21, GuardedBuffer::Placement::AgainstStart);
    static GuardedBuffer dest(1 << 21, GuardedBuffer::Placement::AgainstStart);
    static std::unique_ptr<uint8_t[]> copy(new uint8_t[1 << 21]);
    if (n + 16 > dest.size()) throw std::invalid_argument("contract kit: read check too large");
    uint32_t seed = 12345;
    // The first source ends where its buffer ends, to catch reads past it; the second starts where
    // its buffer starts, to catch reads before it. The seed runs on between them, so bytes left in
    // the target by the first do not pass for the second's.
    for (uint8_t* source : {atEnd.end() - n, atStart.data()}) {
        Fill(source, n, seed);
        std::memcpy(copy.get(), source, n);
        uint8_t* target = dest.data() + destMisalign % 16;
        const std::string fault = Call(routine, source, target, count);
        const std::string where = "count " + std::to_string(count) +
                                  (source == atStart.data() ? ", source after" : ", source before") +
                                  " an inaccessible page";
        if (!fault.empty()) return where + ": " + fault;
        if (std::memcmp(target, copy.get(), n) != 0) return where + ": wrong bytes";
    }
    return {};
}

void ExpectMoveContract(MoveFunction routine, const ContractOptions& options) {
    int failures = 0;
    auto record = [&](const std::string& failure) {
        // True means go on. The eighth failure returns false, and the callers then leave the whole
        // check, so a broken routine does not flood the output.
        if (failure.empty()) return true;
        ADD_FAILURE() << failure;
        return ++failures < 8;
    };
    auto sweepSeparate = [&](int32_t count) {
        // All pairs of misalignments in both orders: 16 * 16 * 2 = 512 moves for a count.
        for (unsigned s = 0; s < 16; ++s)
            for (unsigned d = 0; d < 16; ++d)
                for (bool above : {true, false})
                    if (!record(CheckSeparateMove(routine, count, s, d, above))) return false;
        return true;
    };

    // INT32_MIN is included because negating it overflows, which a routine that works with -count
    // could trip over.
    for (int32_t count : {0, -1, -2, -300, INT32_MIN})
        if (!record(CheckNoAccess(routine, count))) return;

    for (int32_t count = 1; count <= options.maxCount; ++count) {
        if (!sweepSeparate(count)) return;
        if (!record(CheckMove(routine, count, static_cast<unsigned>(count), 0))) return;
        // Every overlapping distance in both directions. For count 5 and overlap 2 the distance is
        // 3, with misalignments 7 and 14. A full overlap is distance 0, already checked above.
        for (int32_t overlap = 1; overlap <= count; ++overlap) {
            const ptrdiff_t distance = count - overlap;
            if (distance == 0) continue;
            // The misalignment changes with the overlap, so alignments vary along the sweep
            // without multiplying its length by 16.
            const auto misalign = static_cast<unsigned>(count + overlap);
            if (!record(CheckMove(routine, count, misalign, distance))) return;
            if (!record(CheckMove(routine, count, misalign + 7, -distance))) return;
        }
        // Destination just past the source: adjacent, no overlap.
        if (!record(CheckMove(routine, count, static_cast<unsigned>(count) * 3, count))) return;
        if (!record(CheckMove(routine, count, static_cast<unsigned>(count) * 5, -count))) return;
        if (options.readsOnlySource && !record(CheckReadBounds(routine, count, count % 16))) return;
    }

    auto overlapsOf = [](int32_t count) {
        std::vector<ptrdiff_t> deltas;
        for (ptrdiff_t d : {ptrdiff_t{1}, ptrdiff_t{2}, ptrdiff_t{3}, ptrdiff_t{4}, ptrdiff_t{7},
                            ptrdiff_t{8}, ptrdiff_t{15}, ptrdiff_t{16}, ptrdiff_t{17},
                            ptrdiff_t{64}, ptrdiff_t{255}, ptrdiff_t{256}, ptrdiff_t{257},
                            ptrdiff_t{count} / 2, ptrdiff_t{count} - 1, ptrdiff_t{count}}) {
            // Distances beyond the count would not overlap, and small counts make the last entries
            // zero. Count 5 keeps 1, 2, 3, 4, 2, 4 and 5; the repeats only run a check again.
            if (d > 0 && d <= count) {
                deltas.push_back(d);
                deltas.push_back(-d);
            }
        }
        return deltas;
    };

    for (int32_t count : options.boundaryCounts) {
        if (!sweepSeparate(count)) return;
        for (ptrdiff_t delta : overlapsOf(count))
            for (unsigned s : {0u, 1u, 4u, 8u, 15u})
                if (!record(CheckMove(routine, count, s, delta))) return;
        // The limit keeps the count well within the 2 MiB buffers of CheckReadBounds, which throws
        // for larger ones.
        if (options.readsOnlySource && count < (1 << 20) &&
            !record(CheckReadBounds(routine, count, count % 16)))
            return;
    }

    // Large counts get four alignment pairs instead of 256. Separate buffers need about twice the
    // count within the region, so a count must stay a little under 3 MiB.
    for (int32_t count : options.largeCounts) {
        for (auto [s, d] : {std::pair{0u, 0u}, {1u, 3u}, {15u, 8u}, {4u, 0u}})
            for (bool above : {true, false})
                if (!record(CheckSeparateMove(routine, count, s, d, above))) return;
        // The mask also maps negative distances to 0-15: -1 gives 15 and -3 gives 13.
        for (ptrdiff_t delta : overlapsOf(count))
            if (!record(CheckMove(routine, count, static_cast<unsigned>(delta & 15), delta)))
                return;
    }
}

}  // namespace ostrel::test

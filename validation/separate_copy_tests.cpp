// SPDX-License-Identifier: Apache-2.0
#include "validation/separate_copy_tests.h"

#include <cstring>

#include "app/slacked_block.h"
#include "validation/byte_blocks.h"
#include "validation/candidate_call.h"

namespace ostrel {

namespace {

// S holds byte k (from 1) = k mod 256 up to the range's last count, and each count n
// moves its first n bytes; D is a new block of "X" each time. Both lie between
// inaccessible pages with slack around them, so a write before or past either is a
// verdict, never a damaged heap.
bool ValidateGrowingCopies(const char* name, CountRange range, const ValidationLimits& limits) {
    SlackedBlock source(static_cast<size_t>(range.last), name, SlackedBlock::Uninitialised{});
    FillRepeating(source.data(), source.size(), kCountingBytes.data(), kCountingBytes.size());
    for (int32_t n = range.first; n <= range.last; ++n) {
        SlackedBlock dest(static_cast<size_t>(n), name, 'X');
        CallCurrentMove(source.data(), dest.data(), n, limits.callTimeLimit);
        source.CheckSlack(name);
        dest.CheckSlack(name);
        if (std::memcmp(dest.data(), source.data(), static_cast<size_t>(n)) != 0) return false;
    }
    return true;
}

}  // namespace

bool Validate17(const ValidationLimits& limits) { return ValidateGrowingCopies("Validate17", limits.validate17, limits); }
bool Validate18(const ValidationLimits& limits) { return ValidateGrowingCopies("Validate18", limits.validate18, limits); }
bool Validate19(const ValidationLimits& limits) { return ValidateGrowingCopies("Validate19", limits.validate19, limits); }
bool Validate20(const ValidationLimits& limits) { return ValidateGrowingCopies("Validate20", limits.validate20, limits); }

bool Validate21(const ValidationLimits& limits) {
    for (int32_t size = limits.validate21.first; size <= limits.validate21.last; ++size)
        if (!Validate21Offsets(size, {0, kValidate21Offsets - 1}, limits)) return false;
    return true;
}

bool Validate21Offsets(int32_t size, CountRange sourceOffsets, const ValidationLimits& limits) {
    // Room for size bytes at the largest offset: size 10 with n offsets gives n + 9 bytes, and a
    // block at offset n - 1 ends exactly there.
    const size_t length = static_cast<size_t>(size) + kValidate21Offsets - 1;
    SlackedBlock source(length, "Validate21", SlackedBlock::Uninitialised{});
    SlackedBlock dest(length, "Validate21", SlackedBlock::Uninitialised{});
    const auto value = static_cast<uint8_t>(length);
    for (int32_t s = sourceOffsets.first; s <= sourceOffsets.last; ++s) {
        for (int32_t d = 0; d < kValidate21Offsets; ++d) {
            // Cleared for every pair, as bytes moved for the previous offset could otherwise pass
            // for this one's.
            std::memset(source.data(), 0, length);
            std::memset(dest.data(), 0, length);
            std::memset(source.data() + s, value, static_cast<size_t>(size));
            CallCurrentMove(source.data() + s, dest.data() + d, size, limits.callTimeLimit);
            source.CheckSlack("Validate21");
            dest.CheckSlack("Validate21");
            if (std::memcmp(dest.data() + d, source.data() + s, static_cast<size_t>(size)) != 0)
                return false;
        }
    }
    return true;
}

}  // namespace ostrel

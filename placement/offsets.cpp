// SPDX-License-Identifier: Apache-2.0
#include "placement/offsets.h"

namespace ostrel::placement {

namespace {

// Rounds up to whole pages but returns bytes, not a page count: 1 and 4096 give 4096, 4097 gives
// 8192, 0 stays 0.
int64_t PagesFor(int64_t bytes) {
    return (bytes + kPage - 1) / kPage * kPage;
}

}  // namespace

const char* DirectionName(Direction direction) {
    return direction == Direction::Forward ? "forward" : "backward";
}

std::vector<int> PlacementOffsets(int near, int step) {
    std::vector<int> offsets;
    // One ascending pass keeps the list sorted and without duplicates. The defaults give 0 to 128,
    // then 192, 256 and so on to 3904, then 3968 to 4095.
    for (int offset = 0; offset < kPage; ++offset)
        if (offset <= near || offset >= kPage - near || offset % step == 0) offsets.push_back(offset);
    return offsets;
}

int64_t PlacementBufferBytes(int32_t count) {
    // Forward: the source, then the destination up to a page past its end.
    return 2 * PagesFor(count) + kPage;
}

std::optional<MoveCall> PlacedCall(uint8_t* base, int32_t count, int offset, Direction direction) {
    if (direction == Direction::Forward) return MoveCall{base, base + PagesFor(count) + offset, count};
    // Offset 0 would put the destination on the source itself, so a full page takes its place.
    const int shift = offset == 0 ? kPage : offset;
    if (shift >= count) return std::nullopt;
    return MoveCall{base, base + shift, count};
}

}  // namespace ostrel::placement

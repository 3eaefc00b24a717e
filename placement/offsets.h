// SPDX-License-Identifier: Apache-2.0
#pragma once
// The relative offsets of a placement study: the destination's distance past the source
// modulo a page, every byte near either end of the page, where the slow paths of
// aliasing loads and stores lie, and coarser steps in between.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/checked_calls.h"

namespace ostrel::placement {

inline constexpr int kPage = 4096;
inline constexpr int kNear = 128;  // every offset within this of 0 and of kPage
inline constexpr int kStep = 64;   // in between

enum class Direction : uint8_t {
    Forward,   // disjoint blocks, the destination above the source
    Backward,  // overlapping: the destination above the source by less than the count
};

const char* DirectionName(Direction direction);  // "forward", "backward"

// From 0 to kPage - 1, sorted: every offset up to kNear and from kPage - kNear, each
// multiple of step in between.
std::vector<int> PlacementOffsets(int near = kNear, int step = kStep);

// The bytes a buffer needs for every placement of count bytes.
int64_t PlacementBufferBytes(int32_t count);

// The call of count bytes from base (aligned to kPage) whose destination lies offset
// bytes past the source modulo kPage: forward, the destination beyond the source's end;
// backward, the destination offset bytes above the source (kPage for offset 0). Nothing
// where no such overlapping call exists (the count not above that distance).
std::optional<MoveCall> PlacedCall(uint8_t* base, int32_t count, int offset, Direction direction);

}  // namespace ostrel::placement

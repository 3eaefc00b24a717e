// SPDX-License-Identifier: Apache-2.0
#pragma once
// Copies between separate buffers, calling CurrentMoveFunction directly. Each
// returns true when the candidate moved every count of its range correctly.
#include "validation/limits.h"

namespace ostrel {

bool Validate17(const ValidationLimits& limits = {});
bool Validate18(const ValidationLimits& limits = {});
bool Validate19(const ValidationLimits& limits = {});
bool Validate20(const ValidationLimits& limits = {});
// Every count of its range with every source and destination offset below kValidate21Offsets.
bool Validate21(const ValidationLimits& limits = {});
// Validate21's moves of one count from the source offsets first to last, each to
// every destination offset.
bool Validate21Offsets(int32_t size, CountRange sourceOffsets, const ValidationLimits& limits);

}  // namespace ostrel

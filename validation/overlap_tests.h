// SPDX-License-Identifier: Apache-2.0
#pragma once
// The overlap tests: moves inside one array, destination below the source (left)
// or above it (right), on bytes and on 32-bit elements (Cardinal). Every call
// goes through GuardedMove. Each test drives the progress bar and returns true
// when the candidate passed; guard failures and faults leave it as exceptions.
#include "app/main_view.h"
#include "validation/limits.h"

namespace ostrel {

bool ValidateOverlappedByteLeft(MainView& view, const ValidationLimits& limits = {});
bool ValidateOverlappedByteRight(MainView& view, const ValidationLimits& limits = {});
bool ValidateOverlappedCardinalLeft(MainView& view, const ValidationLimits& limits = {});
bool ValidateOverlappedCardinalRight(MainView& view, const ValidationLimits& limits = {});
bool ValidateBigOverlappedCardinalLeft(MainView& view, const ValidationLimits& limits = {});
bool ValidateBigOverlappedCardinalRight(MainView& view, const ValidationLimits& limits = {});

// The six tests by their place in the battery, for running part of one.
enum class OverlapTest { ByteLeft, ByteRight, CardinalLeft, CardinalRight, BigCardinalLeft, BigCardinalRight };

// The shifts the test runs, first to last.
CountRange OverlapShifts(OverlapTest test, const ValidationLimits& limits);
// The number of elements N of the test's array.
int32_t OverlapElements(OverlapTest test, const ValidationLimits& limits);

// The test over part of its shifts (inside OverlapShifts), the progress bar as the whole test drives it.
bool ValidateOverlapShifts(MainView& view, OverlapTest test, CountRange shifts, const ValidationLimits& limits);

}  // namespace ostrel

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

}  // namespace ostrel

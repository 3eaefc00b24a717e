// SPDX-License-Identifier: Apache-2.0
#pragma once
// Suggestions for a mistyped name: the known names nearest to it.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The known names nearest to wrong by edit distance, letter case ignored: those at the
// least distance, at most three, in the order known has them; none when even the nearest
// differs in more than a quarter of its letters (at least two may always differ).
std::vector<std::string> NearestNames(std::string_view wrong, const std::vector<std::string>& known);

// "; did you mean --workloads?", "; did you mean A or B?"; empty without a near name.
std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& known);

}  // namespace ostrel

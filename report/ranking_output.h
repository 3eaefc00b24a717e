// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rankings as text tables for the terminal, and as CSV and JSON.
#include <string>
#include <vector>

#include "report/ranking.h"

namespace ostrel {

// A table per ranking, each followed by where its two orders differ.
std::vector<std::string> RankingTextLines(const std::vector<Ranking>& rankings);

// A header row, then a row per ranking and candidate.
std::vector<std::string> RankingCsvLines(const std::vector<Ranking>& rankings);

// {"rankings": [{"level", "judges", "left_out", "failed", "orders_differ", "candidates"}]}
std::string RankingJsonText(const std::vector<Ranking>& rankings);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "cli/nearest_names.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace ostrel {

namespace {

// Finds the known names a mistyped one may have meant and words them as a question. DidYouMean
// asks NearestNames, which scores each known name with Distance, where Lower makes letter case
// count for nothing, and keeps those tied at the least score.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Levenshtein's distance, one row at a time.
size_t Distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), size_t{0});
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the upper left neighbour, which row[j - 1] no longer does once this row has
        // overwritten it.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> NearestNames(std::string_view wrong, const std::vector<std::string>& known) {
    constexpr size_t kMostShown = 3;
    // Up to 11 letters allow 2 edits, 12 letters allow 3.
    const size_t allowed = std::max<size_t>(2, wrong.size() / 4);
    std::vector<size_t> distances;
    for (const std::string& name : known) distances.push_back(Distance(wrong, name));
    const auto nearest = std::min_element(distances.begin(), distances.end());
    std::vector<std::string> names;
    // With no known names min_element returns the end, so that is tested before nearest is
    // dereferenced.
    if (nearest == distances.end() || *nearest > allowed) return names;
    for (size_t i = 0; i < known.size() && names.size() < kMostShown; ++i)
        if (distances[i] == *nearest) names.push_back(known[i]);
    return names;
}

std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& known) {
    const std::vector<std::string> names = NearestNames(wrong, known);
    if (names.empty()) return {};
    std::string text = "; did you mean ";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text + "?";
}

}  // namespace ostrel

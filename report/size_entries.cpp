// SPDX-License-Identifier: Apache-2.0
#include "report/size_entries.h"

#include <algorithm>
#include <charconv>

#include "report/statistics.h"

namespace ostrel {

namespace {

// The whole of text as a positive number.
std::optional<int64_t> Whole(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" is refused only by the
    // comparison of end. A number too large for 64 bits sets error; "0" and "-5" parse and fail
    // the last test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<SizeEntryName> ParseSizeEntryName(const std::string& name) {
    // From the end, since a candidate's name may hold "/": ".../SBn/size[/occurrence]".
    std::string_view rest = name;
    std::vector<std::string_view> parts;
    // Three parts are the most a size entry has after its candidate: "a/SB4/1/2" gives "2", "1",
    // "SB4".
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        const size_t slash = rest.rfind('/');
        if (slash == std::string_view::npos) break;
        parts.push_back(rest.substr(slash + 1));
        rest = rest.substr(0, slash);
    }
    // parts: the last part first. Try "SBn/size" and then "SBn/size/occurrence".
    for (size_t tail : {size_t{2}, size_t{3}}) {
        if (parts.size() < tail) break;
        const std::string_view sub = parts[tail - 1];
        if (sub.size() != 3 || !sub.starts_with("SB") || sub[2] < '1' || sub[2] > '4') continue;
        const auto size = Whole(parts[tail - 2]);
        if (!size || (tail == 3 && !Whole(parts[0]))) continue;
        std::string_view candidate = name;
        // Starts again from the full name, since the loop above may have cut more than tail parts:
        // "a/b/SB1/1024" was cut down to "a", but its candidate is "a/b".
        for (size_t i = 0; i < tail; ++i) candidate = candidate.substr(0, candidate.rfind('/'));
        // A name such as "/SB1/1024" has nothing before the sub-benchmark.
        if (candidate.empty()) return std::nullopt;
        return SizeEntryName{std::string(candidate), sub[2] - '0', *size};
    }
    return std::nullopt;
}

void SizeSamples::Add(int64_t repetition, const SizeEntryName& name, double bytesPerSecond) {
    if (std::find(order_.begin(), order_.end(), name.candidate) == order_.end())
        order_.push_back(name.candidate);
    // Appends, so a size measured again in the same repetition adds a figure and replaces none.
    samples_[repetition][{name.candidate, name.subBenchmark, name.size}].push_back(bytesPerSecond);
}

std::vector<SizeCurve> SizeSamples::Curves(std::optional<int64_t> repetition) const {
    // All figures are pooled before the median is taken: three repetitions that each measure a
    // size twice give one median of six figures, not a median of medians.
    std::map<Key, std::vector<double>> pooled;
    for (const auto& [index, figures] : samples_) {
        if (repetition && index != *repetition) continue;
        for (const auto& [key, values] : figures) {
            auto& all = pooled[key];
            all.insert(all.end(), values.begin(), values.end());
        }
    }
    std::vector<SizeCurve> curves;
    for (const std::string& candidate : order_)
        for (int sub = 1; sub <= 4; ++sub) {
            SizeCurve curve{candidate, sub, {}};
            // The map orders the sizes of one candidate and sub-benchmark ascending.
            for (auto it = pooled.lower_bound({candidate, sub, 0});
                 it != pooled.end() && std::get<0>(it->first) == candidate &&
                 std::get<1>(it->first) == sub;
                 ++it)
                curve.points.push_back(
                    {std::get<2>(it->first), report::Median(it->second), it->second.size()});
            // Pairs without figures give no curve, so a repetition that was never added gives an
            // empty list.
            if (!curve.points.empty()) curves.push_back(std::move(curve));
        }
    return curves;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/result_entry.h"

#include <map>
#include <type_traits>

#include "report/statistics.h"

namespace ostrel::report {

namespace {

// Copies result entries to the output in their order and, after each family, adds the statistics
// over its repeated runs. A single pass groups the eligible entries by run name; a change of
// family, or the end of the input, turns the groups into aggregate entries and empties them. The
// groups hold pointers into the input vector, so that vector must not change before the last
// flush. Counter values are turned into double first, so that one set of statistics serves the
// time and every counter type; a text counts as 0.
double NumberOf(const ResultCounter& counter) {
    return std::visit(
        [](const auto& value) -> double {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                return 0;
            else
                return static_cast<double>(value);
        },
        counter.value);
}

// The repetitions of one run name, in the order met.
struct Repeated {
    std::vector<const ResultEntry*> entries;
};

void AddAggregates(const std::vector<Repeated>& names, std::vector<ResultEntry>& out) {
    for (const Repeated& repeated : names) {
        if (repeated.entries.size() < 2) continue;
        const ResultEntry& first = *repeated.entries.front();
        const auto column = [&](auto value) {
            std::vector<double> values;
            for (const ResultEntry* entry : repeated.entries) values.push_back(value(*entry));
            return values;
        };
        for (const Aggregate& aggregate : kAggregates) {
            ResultEntry entry;
            entry.family = first.family;
            entry.name = first.name;
            entry.aggregate = aggregate.name;
            entry.repetitions = first.repetitions;
            entry.threads = first.threads;
            // Counts the entries that really joined: when one of five repetitions failed, this is
            // 4, while repetitions still carries the first entry's own number.
            entry.iterations = static_cast<int64_t>(repeated.entries.size());
            entry.nanoseconds = aggregate.of(column([](const ResultEntry& e) { return e.nanoseconds; }));
            // Counters are matched by position, not by name, so the entries of one run name must
            // list them in the same order. An entry with fewer counters contributes 0.
            for (size_t c = 0; c < first.counters.size(); ++c)
                if (first.counters[c].aggregated)
                    entry.counters.push_back(
                        {first.counters[c].name, aggregate.of(column([&](const ResultEntry& e) {
                             return c < e.counters.size() ? NumberOf(e.counters[c]) : 0;
                         })),
                         true});
            out.push_back(std::move(entry));
        }
    }
}

}  // namespace

std::vector<ResultEntry> WithAggregates(std::vector<ResultEntry> entries) {
    std::vector<ResultEntry> out;
    out.reserve(entries.size());
    std::vector<Repeated> names;
    std::map<std::string, size_t> nameIndex;
    // The aggregates point into entries, which stays as it is until the end.
    const auto flush = [&] {
        AddAggregates(names, out);
        names.clear();
        nameIndex.clear();
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const ResultEntry& entry = entries[i];
        // Only neighbours are compared, so a family's entries must be adjacent: in the order A, B,
        // A the two stretches of A are aggregated separately.
        if (i > 0 && entry.family != entries[i - 1].family) flush();
        out.push_back(entry);
        if (!entry.aggregated || entry.error || !entry.aggregate.empty()) continue;
        // names.size() is the index the new group is about to get; for a name already met, the
        // stored index is kept.
        const auto [found, added] = nameIndex.try_emplace(entry.name, names.size());
        if (added) names.emplace_back();
        names[found->second].entries.push_back(&entry);
    }
    // No later entry follows to trigger the flush of the last family.
    flush();
    return out;
}

}  // namespace ostrel::report

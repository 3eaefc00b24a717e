// SPDX-License-Identifier: Apache-2.0
#include "report/result_json.h"

#include <map>
#include <string>

namespace ostrel::report {

// Turns each result entry into one JSON object and appends it to the array, numbering families and
// their run names on the way. The numbering lives only for one call, so a caller adding more
// entries passes the returned number on as firstFamily to avoid reusing one. The JSON type keeps
// insertion order, so the order of the assignments is the order of the fields in the output.
int AppendEntries(nlohmann::ordered_json& benchmarks, const std::vector<ResultEntry>& entries,
                  int firstFamily) {
    struct Family {
        int index = 0;
        std::map<std::string, int> instances;
    };
    std::map<std::string, Family> families;
    int next = firstFamily;
    for (const ResultEntry& entry : entries) {
        const auto [found, added] = families.try_emplace(entry.family, Family{next, {}});
        if (added) ++next;
        Family& family = found->second;
        // The size is taken before the insertion, so run names a, b, a get 0, 1, 0. Aggregates
        // carry the run name of their repetitions and so share its instance number.
        const int instance =
            family.instances.try_emplace(entry.name, static_cast<int>(family.instances.size())).first->second;
        const bool aggregate = !entry.aggregate.empty();
        nlohmann::ordered_json json = {{"name", aggregate ? entry.name + "_" + entry.aggregate : entry.name},
                                       {"family_index", family.index},
                                       {"per_family_instance_index", instance},
                                       {"run_name", entry.name},
                                       {"run_type", aggregate ? "aggregate" : "iteration"},
                                       {"repetitions", entry.repetitions}};
        if (!aggregate) json["repetition_index"] = entry.repetition;
        json["threads"] = entry.threads;
        if (aggregate) {
            json["aggregate_name"] = entry.aggregate;
            // A coefficient of variation is a ratio, so it has no unit of time.
            json["aggregate_unit"] = entry.aggregate == "cv" ? "percentage" : "time";
        }
        if (entry.error) {
            json["error_occurred"] = true;
            json["error_message"] = *entry.error;
        }
        json["iterations"] = entry.error ? 0 : entry.iterations;
        json["real_time"] = entry.error ? 0.0 : entry.nanoseconds;
        json["cpu_time"] = entry.error ? 0.0 : entry.nanoseconds;
        json["time_unit"] = "ns";
        // Each value is stored with its own type, so integers stay integers. A counter named like
        // a field set above would replace that field.
        if (!entry.error)
            for (const ResultCounter& counter : entry.counters)
                std::visit([&](const auto& value) { json[counter.name] = value; }, counter.value);
        benchmarks.push_back(std::move(json));
    }
    return next;
}

}  // namespace ostrel::report

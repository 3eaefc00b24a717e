// SPDX-License-Identifier: Apache-2.0
#include "cli/mix_choice.h"

#include <algorithm>
#include <charconv>

#include "platform/escaped_text.h"
#include "workload/mix_catalog.h"

namespace ostrel {

namespace {

// Turns the mix names and mix files given to a command into one list of mixes, and the text of
// --seed into a number. ChosenMixes looks the names up among the shipped mixes, then reads the
// files in the order given, and asks Holds, which compares by name alone, to keep two mixes of one
// name out of the result. A refused mix leaves by MixRefused, while SeedNumber hands its message
// back through problem.
bool Holds(const std::vector<workload::SizeMix>& mixes, const std::string& name) {
    return std::any_of(mixes.begin(), mixes.end(), [&](const workload::SizeMix& mix) { return mix.name == name; });
}

}  // namespace

std::vector<workload::SizeMix> ChosenMixes(const std::vector<std::string>& names,
                                           const std::vector<std::string>& files, bool defaultsWhenNone,
                                           const std::string& dataFolder, std::ostream& err) {
    // Also decides how a missing name is met below: a default one is skipped, one the user typed
    // is refused.
    const bool defaults = names.empty() && defaultsWhenNone;
    const std::vector<std::string>& wanted = defaults ? workload::DefaultMixNames() : names;
    std::vector<workload::SizeMix> shipped;
    if (!wanted.empty()) {
        std::vector<Diagnostic> diagnostics;
        if (dataFolder.empty())
            err << "ostrel: no data folder found; only mix files can be run\n";
        else
            shipped = workload::ReadShippedMixes(dataFolder, diagnostics);
        for (const Diagnostic& diagnostic : diagnostics) err << DiagnosticText(diagnostic) << "\n";
    }

    std::vector<workload::SizeMix> chosen;
    for (const std::string& name : wanted) {
        const auto found = std::find_if(shipped.begin(), shipped.end(),
                                        [&](const workload::SizeMix& mix) { return mix.name == name; });
        if (found != shipped.end()) {
            if (!Holds(chosen, name)) chosen.push_back(*found);
        } else if (!defaults) {
            std::string known;
            for (const workload::SizeMix& mix : shipped) known += " " + mix.name;
            throw MixRefused{"unknown mix '" + EscapedText(name) + "'; the mixes are:" + known};
        }
        // A default mix whose file was bad has been reported above.
    }
    for (const std::string& path : files) {
        std::vector<Diagnostic> problems;
        workload::SizeMix mix;
        if (!workload::ReadMixFile(path, mix, problems)) {
            std::string text;
            for (const Diagnostic& problem : problems) text += (text.empty() ? "" : "\n") + DiagnosticText(problem);
            throw MixRefused{"the mix file cannot be used: " + text};
        }
        // Tested before the duplicate check, whose message prints the name unescaped.
        if (!workload::UsableMixName(mix.name))
            throw MixRefused{"the mix file '" + EscapedText(path) +
                             "' has no usable name: letters, digits, '_', '-' and '.', up to 63, not 'Score'"};
        // Compares with the shipped mixes chosen and the earlier files; a shipped mix that was not
        // chosen does not count.
        if (Holds(chosen, mix.name)) throw MixRefused{"two mixes are named '" + mix.name + "'"};
        chosen.push_back(std::move(mix));
    }
    return chosen;
}

std::optional<uint64_t> SeedNumber(std::string_view text, std::string& problem) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end must be reached too:
    // "12x" yields 12 but stops at the x and is refused. A value above the range sets error.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    problem = "'--seed' wants a whole number from 0 to 18446744073709551615, not '" + std::string(text) + "'";
    return std::nullopt;
}

}  // namespace ostrel

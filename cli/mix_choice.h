// SPDX-License-Identifier: Apache-2.0
#pragma once
// The size mixes a command was asked for: shipped ones by name and the user's own files.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "workload/mix.h"

namespace ostrel {

// A mix that cannot be used: an unknown name, a bad or badly named mix file, two mixes
// of one name. The message is ready to print.
struct MixRefused {
    std::string message;
};

// The shipped mixes of dataFolder named (the defaults when names is empty and
// defaultsWhenNone), each once, then one mix per file. A shipped file that reads badly
// is reported on err and left out; the shipped mixes are not read when none is wanted.
// Raises MixRefused.
std::vector<workload::SizeMix> ChosenMixes(const std::vector<std::string>& names,
                                           const std::vector<std::string>& files, bool defaultsWhenNone,
                                           const std::string& dataFolder, std::ostream& err);

// The value of --seed, a whole number from 0 to 2^64 - 1; nothing, with problem set to
// the message, when text is none.
std::optional<uint64_t> SeedNumber(std::string_view text, std::string& problem);

}  // namespace ostrel

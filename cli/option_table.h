// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every option of every command in one table: what it takes, which commands take it
// and its help. The tokeniser, the helps and the tests of the manual page and the
// completion all read this table; a new option is one more row.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

// What a command line asks for. The window is what runs when no other is named.
enum class Command : uint8_t {
    Window,
    Validate,
    Bench,
    Workloads,
    Scaling,
    Placement,
    Compare,
    Rank,
    Winners,
    Sysinfo,
    ListCandidates,
    ListMixes,
    Help,
    Version,
};

using CommandSet = uint32_t;

constexpr CommandSet Bit(Command command) {
    return CommandSet{1} << static_cast<unsigned>(command);
}
template <typename... Commands>
constexpr CommandSet Set(Commands... commands) {
    return (Bit(commands) | ...);
}

enum class Arity : uint8_t {
    Flag,      // no value
    Single,    // one value, given once
    List,      // one value of comma-separated items, given once
    Repeated,  // one value each time, given as often as wanted
};

enum class ValueKind : uint8_t {
    None,
    Text,     // any text but the empty one
    File,     // a file name; "-" is standard output where text data is written
    Png,      // a file name ending in .png
    Number,   // a whole number in [minimum, maximum]
    Numbers,  // comma-separated whole numbers in [minimum, maximum]
    Seed,     // a whole number from 0 to 2^64 - 1
    Levels,   // comma-separated level names
    Names,    // comma-separated names
    PlotSize, // WIDTHxHEIGHT, each side in [minimum, maximum]
    Percent,  // a decimal number in [minimum, maximum)
};

struct OptionSpec {
    std::string_view name;       // with its two dashes: "--json"
    std::string_view valueName;  // "FILE"; empty for a flag
    Arity arity = Arity::Flag;
    ValueKind kind = ValueKind::None;
    int64_t minimum = 0;
    int64_t maximum = 0;
    CommandSet takenBy = 0;
    std::optional<Command> names;  // the command this option names (--bench), if any
    std::string_view help;         // its lines in --help; empty: not listed there
    std::string_view compareHelp;  // its lines in --compare --help; empty: not listed there
    CommandSet flagFor = 0;        // the commands of takenBy that take it without a value
};

std::span<const OptionSpec> Options();

// The option takes a value from the command's line ("--sizes" of --placement, not of --compare).
bool TakesValue(const OptionSpec& option, Command command);

// The row of a name ("--json", or "-h" for --help); nullptr when none.
const OptionSpec* FindOption(std::string_view name);

// The option that names a command ("--bench"); "the window" for the window.
std::string CommandName(Command command);

// "'--validate' and the window", "'--bench' and '--workloads'": who takes an option.
std::string TakersText(const OptionSpec& option);

// The level names --level takes, in their order.
std::span<const std::string_view> LevelNames();

// The helps, generated from the table.
std::string ProgramHelp();
std::string CompareHelp();

}  // namespace ostrel

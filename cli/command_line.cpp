// SPDX-License-Identifier: Apache-2.0
#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "cli/nearest_names.h"
#include "platform/escaped_text.h"
#include "workload/mix.h"

namespace ostrel {

namespace {

constexpr std::string_view kEndOfOptions = "--";

// A list's items, empty ones kept, split as the data files' fields are.
std::vector<std::string> Split(std::string_view list) {
    const std::vector<std::string_view> fields = workload::SplitFields(list);
    return {fields.begin(), fields.end()};
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::vector<std::string> OptionNames() {
    std::vector<std::string> names;
    for (const OptionSpec& option : Options()) names.emplace_back(option.name);
    return names;
}

// The last of several names is joined by "and", those before it by commas: "A, B and C". A single
// name stands alone.
std::string JoinedNames(std::span<const std::string_view> names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    return text;
}

// The command an argument names, before any is read: the options that name one.
const OptionSpec* NamingOption(std::string_view argument) {
    const OptionSpec* option = FindOption(argument);
    return option != nullptr && option->names ? option : nullptr;
}

// Stops at "--", so a command's name after it is plain text. Help only sets the flag and the
// search goes on: "--compare --help" gives Compare with help true, while "--help" alone gives
// Help. The same command named twice passes here, and the check for repeated options in
// ReadOptions deals with it.
Command FindCommand(const std::vector<std::string>& arguments, bool& help) {
    const OptionSpec* found = nullptr;
    for (const std::string& argument : arguments) {
        if (argument == kEndOfOptions) break;
        const OptionSpec* option = NamingOption(std::string_view(argument).substr(0, argument.find('=')));
        if (option == nullptr) continue;
        if (*option->names == Command::Help) {
            help = true;
            continue;
        }
        if (found != nullptr && found != option)
            throw UsageError{Quoted(found->name) + " and " + Quoted(option->name) +
                             " cannot be used together"};
        found = option;
    }
    if (found != nullptr) return *found->names;
    return help ? Command::Help : Command::Window;
}

// Only accepts or throws; no converted number is handed back, so whoever uses the value parses the
// text again. The test for an empty value comes first and covers both "--x=" and an option with
// nothing after it.
void CheckValue(const OptionSpec& option, const std::string& value) {
    const std::string name(option.name);
    if (value.empty())
        throw UsageError{"option " + Quoted(name) + " needs " + std::string(option.valueName)};
    switch (option.kind) {
        case ValueKind::Png: {
            const std::string suffix = std::filesystem::path(value).extension().string();
            if (suffix != ".png" && suffix != ".PNG")
                throw UsageError{Quoted(name) + " writes a .png file, not " + Quoted(value)};
            break;
        }
        case ValueKind::Number:
            WholeNumber(name, value, option.minimum, option.maximum);
            break;
        case ValueKind::Numbers:
            // from_chars stops at the first character that is no digit, so the end must be
            // compared as well: "1,2x" fails on its second item. An empty item, as in "1,,2",
            // fails because there is nothing to convert.
            for (const std::string& item : Split(value)) {
                int64_t number = 0;
                const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), number);
                if (error != std::errc() || end != item.data() + item.size() || number < option.minimum ||
                    number > option.maximum)
                    throw UsageError{Quoted(name) + " wants whole numbers from " +
                                     std::to_string(option.minimum) + " to " + std::to_string(option.maximum) +
                                     ", not " + Quoted(item)};
            }
            break;
        case ValueKind::Seed: {
            // Unsigned, to cover the full 64-bit range; from_chars takes no minus sign for an
            // unsigned type and reports an error on overflow.
            uint64_t seed = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (error != std::errc() || end != value.data() + value.size())
                throw UsageError{Quoted(name) + " wants a whole number from 0 to 18446744073709551615, not " +
                                 Quoted(value)};
            break;
        }
        case ValueKind::Levels:
            for (const std::string& item : Split(value)) {
                const auto levels = LevelNames();
                if (std::ranges::find(levels, item) != levels.end()) continue;
                throw UsageError{"unknown level " + Quoted(item) + "; the levels are " + JoinedNames(levels) +
                                 DidYouMean(item, {levels.begin(), levels.end()})};
            }
            break;
        case ValueKind::Names:
            for (const std::string& item : Split(value))
                if (item.empty()) throw UsageError{"option " + Quoted(name) + " has an empty name"};
            break;
        case ValueKind::PlotSize: {
            // The first 'x' divides the text: "1200x800" gives 1200 and 800. A further one, as in
            // "1200x800x2", stays in the right half and fails there, as from_chars stops before
            // the end. The test for a missing 'x' must come first, because cross + 1 would wrap to
            // 0.
            const size_t cross = value.find('x');
            const auto side = [&](std::string_view text) {
                int64_t number = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
                return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
                       number >= option.minimum && number <= option.maximum;
            };
            if (cross == std::string::npos || !side(std::string_view(value).substr(0, cross)) ||
                !side(std::string_view(value).substr(cross + 1)))
                throw UsageError{name + " wants WIDTHxHEIGHT, each from " + std::to_string(option.minimum) +
                                 " to " + std::to_string(option.maximum) + " pixels, not " + Quoted(value)};
            break;
        }
        case ValueKind::Percent: {
            double percent = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
            // The range test is written as a negated "inside" because from_chars reads "nan" as a
            // number, and comparisons with NaN are false; asking for "outside" would let it
            // through. The upper bound itself is refused.
            if (error != std::errc() || end != value.data() + value.size() ||
                !(percent >= static_cast<double>(option.minimum) && percent < static_cast<double>(option.maximum)))
                throw UsageError{Quoted(name) + " wants a percentage from " + std::to_string(option.minimum) +
                                 " to below " + std::to_string(option.maximum) + ", not " + Quoted(value)};
            break;
        }
        case ValueKind::None:
        case ValueKind::Text:
        case ValueKind::File:
            break;
    }
}

// Declared ahead because ReadCommandLine calls it and the definition stands further down.
void ReadOptions(const std::vector<std::string>& arguments, CommandLine& line);

}  // namespace

char BatchSwitchLetter(std::string_view parameter) {
    if (parameter.size() != 2 || (parameter[0] != '-' && parameter[0] != '/')) return 0;
    // toupper is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes beyond ASCII, hence the cast.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parameter[1])));
    return letter == 'C' || letter == 'B' || letter == 'V' ? letter : 0;
}

// The whole text must be the number: from_chars skips no leading blanks and takes no plus sign,
// and a number too large for int64_t is an error like any other. The bounds are both included.
int64_t WholeNumber(std::string_view option, std::string_view text, int64_t minimum, int64_t maximum) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        throw UsageError{Quoted(option) + " wants a whole number from " + std::to_string(minimum) + " to " +
                         std::to_string(maximum) + ", not " + Quoted(text)};
    return value;
}

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Outside the try block: when two commands conflict none is settled, so that error keeps the
    // default command.
    line.command = FindCommand(arguments, line.help);
    try {
        ReadOptions(arguments, line);
    } catch (UsageError& error) {
        // Caught by reference, so the bare throw passes on the same object with the command filled
        // in.
        error.command = line.command;
        throw;
    }
    return line;
}

namespace {

void ReadOptions(const std::vector<std::string>& arguments, CommandLine& line) {
    const CommandSet command = Bit(line.command);
    const bool window = line.command == Command::Window;
    // Both are only gathered in the loop and judged after it, so a misused known option is
    // reported first even when an unknown one stands before it.
    std::vector<std::string> unknownOptions, switches;
    // Parameters that match no switch are ignored by the window, as the batch mode has it.
    const auto positional = [&](const std::string& argument) {
        // The loop takes batch switches out before "--"; the switch test here matters for those
        // after it, which the window leaves out of its warnings.
        if (!window)
            line.arguments.push_back(argument);
        else if (BatchSwitchLetter(argument) == 0)
            line.unknown.push_back(argument);
    };
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded) {
            positional(argument);
            continue;
        }
        if (argument == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        // Must precede the test for "--", which would treat "-c" or "/B" as a name or file.
        if (BatchSwitchLetter(argument) != 0) {
            switches.push_back(argument);
            continue;
        }
        // Other arguments with a single dash, a lone "-" among them, count as names or files.
        if (!argument.starts_with("--") && argument != "-h") {
            positional(argument);
            continue;
        }
        const size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const OptionSpec* option = FindOption(name);
        if (option == nullptr) {
            (window ? line.unknown : unknownOptions).push_back(argument);
            continue;
        }
        // takenBy is a set with one bit for each command that accepts the option.
        if ((option->takenBy & command) == 0)
            throw UsageError{Quoted(option->name) + " belongs to " + TakersText(*option)};
        const bool takesValue = TakesValue(*option, line.command);
        // Has sees only the options stored so far, so it is the second occurrence that fails,
        // before its value is looked at.
        if (option->arity != Arity::Repeated && line.Has(option->name))
            throw UsageError{"option " + Quoted(option->name) + " given twice" +
                             (option->arity == Arity::List && takesValue ? "; its values go in one list, with commas"
                                                                         : "")};
        CommandLine::Given given{option, {}, false};
        if (!takesValue) {
            if (equals != std::string::npos)
                throw UsageError{"option " + Quoted(option->name) + " takes no value"};
        } else if (equals != std::string::npos) {
            given.value = argument.substr(equals + 1);
            given.joined = true;
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            // Steps over the argument used as the value. When the next one starts with "--" or
            // there is none, the value stays empty and CheckValue reports it as missing. A lone
            // "-" is accepted as a value at this point.
            given.value = arguments[++i];
        }
        if (takesValue) CheckValue(*option, given.value);
        line.options.push_back(std::move(given));
    }
    // The window's unknown options are already in line.unknown, and its batch switches need no
    // error, so the checks below are for the other commands.
    if (window) return;
    if (!unknownOptions.empty()) {
        // The name is cut at '=' for the suggestion, so "--jsno=a.json" is looked up as "--jsno",
        // while the message quotes the argument in full.
        const std::string& first = unknownOptions.front();
        throw UsageError{"unrecognized option " + Quoted(first) +
                         DidYouMean(first.substr(0, first.find('=')), OptionNames())};
    }
    if (!switches.empty()) throw UsageError{Quoted(switches.front()) + " is a switch of the window"};
    const bool takesArguments = line.command == Command::Validate || line.command == Command::Bench ||
                                line.command == Command::Workloads || line.command == Command::Scaling ||
                                line.command == Command::Placement ||
                                line.command == Command::Compare || line.command == Command::Rank ||
                                line.command == Command::Winners;
    if (!takesArguments && !line.arguments.empty())
        throw UsageError{Quoted(CommandName(line.command)) + " takes no arguments, not " +
                         Quoted(line.arguments.front())};
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
    return std::ranges::any_of(options, [&](const Given& given) { return given.option->name == name; });
}

// The first occurrence wins; for a repeated option use Items or Occurrences. An option given
// without a value yields an empty string, which differs from nullopt for one not given.
std::optional<std::string> CommandLine::Value(std::string_view name) const {
    for (const Given& given : options)
        if (given.option->name == name) return given.value;
    return std::nullopt;
}

// Only options of arity List are split at commas. The value of any other option is one item,
// commas included.
std::vector<std::string> CommandLine::Items(std::string_view name) const {
    std::vector<std::string> items;
    for (const Given& given : options) {
        if (given.option->name != name) continue;
        if (given.option->arity == Arity::List)
            for (std::string& item : Split(given.value)) items.push_back(std::move(item));
        else
            items.push_back(given.value);
    }
    return items;
}

std::vector<CommandLine::Given> CommandLine::Occurrences(std::string_view name) const {
    std::vector<Given> found;
    for (const Given& given : options)
        if (given.option->name == name) found.push_back(given);
    return found;
}

int ReportUsageError(const UsageError& error, Command command, std::ostream& err) {
    err << "ostrel: " << EscapedText(error.message) << "\nTry 'ostrel "
        << (command == Command::Compare || command == Command::Rank ? CommandName(command) + " --help"
                                                                  : std::string("--help")) << "' for more information.\n";
    return 2;
}

void WarnUnknownArguments(const std::vector<std::string>& unknown, std::ostream& err) {
    for (const std::string& argument : unknown) {
        std::string near;
        const std::string name = argument.substr(0, argument.find('='));
        // Past "--" an option's own name is no option, and nothing is suggested for it.
        if (argument.starts_with("--") && FindOption(name) == nullptr) near = DidYouMean(name, OptionNames());
        // DidYouMean's text is made to follow a message and so begins with the two characters ";
        // ". substr(2) drops them before the text goes into brackets, and depends on that
        // separator keeping its length.
        err << "ostrel: ignoring unknown argument '" << EscapedText(argument) << "'"
            << (near.empty() ? "" : " (" + near.substr(2) + ")") << "\n";
    }
}

}  // namespace ostrel

#include "cli/headless_command.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "benchmark/sort_setting.h"
#include "cli/candidate_selection.h"
#include "cli/headless_bench.h"
#include "cli/headless_options.h"
#include "cli/headless_validate.h"
#include "validation/validation_workers.h"

namespace ostrel {

namespace {

enum class Command { None, Validate, Bench };

struct UsageError {
    std::string message;
};

constexpr int kMaxRepetitions = 1000;

int PositiveNumber(std::string_view option, std::string_view text, int maximum) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > maximum)
        throw UsageError{"'" + std::string(option) + "' wants a whole number from 1 to " +
                         std::to_string(maximum) + ", not '" + std::string(text) + "'"};
    return value;
}

struct Parsed {
    Command command = Command::None;
    HeadlessOptions options;
};

Parsed Parse(int argc, char** argv) {
    Parsed parsed;
    bool sawJobs = false;
    bool sawRepetitions = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--validate" || argument == "--bench") {
            const Command command = argument == "--validate" ? Command::Validate : Command::Bench;
            if (parsed.command != Command::None && parsed.command != command)
                throw UsageError{"'--validate' and '--bench' cannot be used together"};
            parsed.command = command;
            continue;
        }
        if (!argument.starts_with("--")) {
            parsed.options.names.emplace_back(argument);
            continue;
        }
        // "--name value" or "--name=value"
        std::string_view name = argument;
        std::string_view value;
        const size_t equals = argument.find('=');
        if (equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (name == "--jobs" || name == "--repetitions" || name == "--json" ||
                   name == "--csv" || name == "--candidates") {
            if (i + 1 >= argc) throw UsageError{"option '" + std::string(name) + "' needs a value"};
            value = argv[++i];
        }
        if (name == "--candidates") {
            // Loaded into the registry before the command runs.
        } else if (name == "--jobs") {
            parsed.options.jobs = PositiveNumber(name, value, kMaxValidationWorkers);
            sawJobs = true;
        } else if (name == "--repetitions") {
            parsed.options.repetitions = PositiveNumber(name, value, kMaxRepetitions);
            sawRepetitions = true;
        } else if (name == "--json" || name == "--csv") {
            if (value.empty())
                throw UsageError{"option '" + std::string(name) + "' needs a file name"};
            (name == "--json" ? parsed.options.jsonPath : parsed.options.csvPath) = value;
        } else {
            throw UsageError{"unrecognized option '" + std::string(argument) + "'"};
        }
    }
    if (parsed.command == Command::Bench && sawJobs)
        throw UsageError{"'--jobs' belongs to '--validate'; benchmarks run one at a time"};
    if (parsed.command == Command::Validate && sawRepetitions)
        throw UsageError{"'--repetitions' belongs to '--bench'"};
    if (!parsed.options.jsonPath.empty() && parsed.options.jsonPath == parsed.options.csvPath)
        throw UsageError{"'--json' and '--csv' name the same file"};
    return parsed;
}

bool NamesACommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--validate" || argument == "--bench") return true;
    }
    return false;
}

}  // namespace

int JobsValue(std::string_view text) {
    try {
        return PositiveNumber("--jobs", text, kMaxValidationWorkers);
    } catch (const UsageError& error) {
        throw std::invalid_argument(error.message);
    }
}

std::optional<int> RunHeadlessCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (!NamesACommand(argc, argv)) return std::nullopt;
    try {
        const Parsed parsed = Parse(argc, argv);
        SelectCandidates(parsed.options.names);  // an unknown name ends here, before any work
        AppState state = HostAppState();
        ProgressLine& progress = ProgressLine::Standard();
        if (parsed.command == Command::Validate)
            return ValidateCommand(parsed.options, state, out, err, progress);
        return BenchCommand(parsed.options, state, out, err, progress,
                            ReadSortReportBy(OptionsFileName));
    } catch (const UsageError& error) {
        err << "ostrel: " << error.message << "\nTry 'ostrel --help' for more information.\n";
        return 2;
    } catch (const UnknownCandidate& unknown) {
        err << "ostrel: unknown candidate '" << unknown.name << "'\n";
        return 2;
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace ostrel

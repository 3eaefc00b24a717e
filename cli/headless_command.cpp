#include "cli/headless_command.h"

#include <charconv>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "benchmark/sort_setting.h"
#include "cli/candidate_selection.h"
#include "cli/headless_bench.h"
#include "cli/headless_options.h"
#include "cli/headless_validate.h"
#include "cli/output_files.h"
#include "platform/escaped_text.h"

namespace ostrel {

namespace {

enum class Command { None, Validate, Bench };

struct UsageError {
    std::string message;
};

constexpr int kMaxJobs = 4096;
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
            // An option after it is no value: "--json --validate" lacks its file name.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
                throw UsageError{
                    "option '" + std::string(name) + "' needs " +
                    (name == "--jobs" || name == "--repetitions" ? "a value" : "a file name")};
            value = argv[++i];
        }
        if (name == "--candidates") {
            // Loaded into the registry before the command runs.
        } else if (name == "--jobs") {
            parsed.options.jobs = PositiveNumber(name, value, kMaxJobs);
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

std::optional<int> RunHeadlessCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (!NamesACommand(argc, argv)) return std::nullopt;
    try {
        const Parsed parsed = Parse(argc, argv);
        SelectCandidates(parsed.options.names);  // an unknown name ends here, before any work
        AppState state = HostAppState();
        // No output may take the place of the log or of the other output.
        std::vector<NamedFile> outputs;
        if (!parsed.options.jsonPath.empty())
            outputs.push_back({"--json", parsed.options.jsonPath});
        if (!parsed.options.csvPath.empty()) outputs.push_back({"--csv", parsed.options.csvPath});
        const bool validate = parsed.command == Command::Validate;
        if (const auto clash = OutputClash(
                outputs, {{validate ? "the validation log" : "the benchmark log",
                           validate ? state.ValidationFileName : state.BenchmarkFileName}}))
            throw UsageError{*clash};
        ProgressLine& progress = ProgressLine::Standard();
        if (parsed.command == Command::Validate)
            return ValidateCommand(parsed.options, state, out, err, progress);
        return BenchCommand(parsed.options, state, out, err, progress,
                            ReadSortReportBy(OptionsFileName));
    } catch (const UsageError& error) {
        err << "ostrel: " << EscapedText(error.message)
            << "\nTry 'ostrel --help' for more information.\n";
        return 2;
    } catch (const UnknownCandidate& unknown) {
        err << "ostrel: unknown candidate '" << EscapedText(unknown.name) << "'\n";
        return 2;
    } catch (const std::exception& error) {
        err << "ostrel: " << EscapedText(error.what()) << "\n";
        return 1;
    }
}

}  // namespace ostrel

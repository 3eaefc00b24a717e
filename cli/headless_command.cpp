// SPDX-License-Identifier: Apache-2.0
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
#include "cli/headless_workloads.h"
#include "cli/mix_choice.h"
#include "cli/output_files.h"
#include "platform/data_folder.h"
#include "platform/escaped_text.h"
#include "validation/validation_workers.h"

namespace ostrel {

namespace {

enum class Command { None, Validate, Bench, Workloads };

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

std::string_view CommandName(Command command) {
    return command == Command::Validate ? "--validate"
           : command == Command::Bench  ? "--bench"
                                        : "--workloads";
}

uint64_t Seed(std::string_view text) {
    std::string problem;
    const auto seed = ostrel::SeedNumber(text, problem);
    if (!seed) throw UsageError{problem};
    return *seed;
}

// "A,B" and repeated options alike.
void AddList(std::vector<std::string>& list, std::string_view option, std::string_view text) {
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (item.empty()) throw UsageError{"option '" + std::string(option) + "' has an empty name"};
        list.emplace_back(item);
        if (comma == std::string_view::npos) return;
        start = comma + 1;
    }
}

struct Parsed {
    Command command = Command::None;
    HeadlessOptions options;
};

Parsed Parse(int argc, char** argv) {
    Parsed parsed;
    bool sawJobs = false;
    bool sawRepetitions = false;
    bool sawWorkloadOption = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--validate" || argument == "--bench" || argument == "--workloads") {
            const Command command = argument == "--validate" ? Command::Validate
                                    : argument == "--bench"  ? Command::Bench
                                                             : Command::Workloads;
            if (parsed.command != Command::None && parsed.command != command)
                throw UsageError{"'" + std::string(CommandName(parsed.command)) + "' and '" +
                                 std::string(argument) + "' cannot be used together"};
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
                   name == "--csv" || name == "--html" || name == "--candidates" || name == "--mix" ||
                   name == "--mix-file" || name == "--level" || name == "--seed") {
            // An option after it is no value: "--json --validate" lacks its file name.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
                throw UsageError{"option '" + std::string(name) + "' needs " +
                                 (name == "--json" || name == "--csv" || name == "--html" ||
                                          name == "--candidates" ||
                                          name == "--mix-file"
                                      ? "a file name"
                                      : "a value")};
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
        } else if (name == "--mix" || name == "--level") {
            AddList(name == "--mix" ? parsed.options.mixes : parsed.options.levels, name, value);
            sawWorkloadOption = true;
        } else if (name == "--mix-file") {
            if (value.empty()) throw UsageError{"option '--mix-file' needs a file name"};
            parsed.options.mixFiles.emplace_back(value);
            sawWorkloadOption = true;
        } else if (name == "--seed") {
            parsed.options.seed = Seed(value);
            sawWorkloadOption = true;
        } else if (name == "--json" || name == "--csv" || name == "--html") {
            if (value.empty())
                throw UsageError{"option '" + std::string(name) + "' needs a file name"};
            (name == "--json"  ? parsed.options.jsonPath
             : name == "--csv" ? parsed.options.csvPath
                               : parsed.options.htmlPath) = value;
        } else {
            throw UsageError{"unrecognized option '" + std::string(argument) + "'"};
        }
    }
    if ((parsed.command == Command::Bench || parsed.command == Command::Workloads) && sawJobs)
        throw UsageError{"'--jobs' belongs to '--validate'; benchmarks run one at a time"};
    if (parsed.command != Command::Workloads && sawWorkloadOption)
        throw UsageError{"'--mix', '--mix-file', '--level' and '--seed' belong to '--workloads'"};
    if (parsed.command == Command::Validate && sawRepetitions)
        throw UsageError{"'--repetitions' belongs to '--bench' and '--workloads'"};
    return parsed;
}

bool NamesACommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--validate" || argument == "--bench" || argument == "--workloads")
            return true;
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
        // No output may take the place of the log or of the other output.
        std::vector<NamedFile> outputs;
        if (!parsed.options.jsonPath.empty())
            outputs.push_back({"--json", parsed.options.jsonPath});
        if (!parsed.options.csvPath.empty()) outputs.push_back({"--csv", parsed.options.csvPath});
        if (!parsed.options.htmlPath.empty()) outputs.push_back({"--html", parsed.options.htmlPath});
        const bool validate = parsed.command == Command::Validate;
        if (const auto clash = OutputClash(
                outputs, {{validate ? "the validation log" : "the benchmark log",
                           validate ? state.ValidationFileName : state.BenchmarkFileName}}))
            throw UsageError{*clash};
        ProgressLine& progress = ProgressLine::Standard();
        if (parsed.command == Command::Validate)
            return ValidateCommand(parsed.options, state, out, err, progress);
        if (parsed.command == Command::Workloads)
            return WorkloadsCommand(parsed.options, state, out, err, progress, DataFolder());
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

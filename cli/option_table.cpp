// SPDX-License-Identifier: Apache-2.0
#include "cli/option_table.h"

#include <algorithm>

#include "placement/placement_run.h"
#include "report/run.h"
#include "validation/validation_workers.h"

namespace ostrel {

namespace {

using enum Command;

// Describes the command line as constant data and derives the look-ups and help texts from it.
// Each row of kOptions holds an option's value rules and, as bit sets of commands, who takes it.
// FindOption, CommandName and TakersText search the rows, TakesValue judges one, and ProgramHelp
// and CompareHelp print them through OptionLines below a usage text written by hand. Row order
// shows outside: the helps and the lists of takers follow it. The table is never changed, so a
// span or row pointer handed out stays valid for the whole run.
constexpr CommandSet kMeasuring = Set(Validate, Bench, Workloads, Scaling, Placement);
// Holds all values of Command and serves the --help row. A new command has to be added here as
// well, or --help would not count as taken by it.
constexpr CommandSet kEvery = Set(Window, Validate, Bench, Workloads, Scaling, Placement, Compare, Rank, Winners, Sysinfo,
                                  ListCandidates, ListMixes, Help, Version);
// The largest --repetitions, itself allowed. Like the two bounds below it becomes the maximum of a
// row whose minimum is 1, so zero is out of range.
constexpr int64_t kMaxRepetitions = 1000;
// One minute. --scaling and --placement share the one --duration row, so the bound holds for a
// figure of the first and an offset of the second alike.
constexpr int64_t kMaxDurationMs = 60'000;
// 65536, applied to each number of the --threads list.
constexpr int64_t kMaxThreads = 1 << 16;  // the processors there are limit it further

// The initialisers go by position, in the order of OptionSpec's fields. Take care with the two
// help texts: they have the same type, so swapping them still compiles. {} in the place of names
// means that the option names no command, and an empty help text keeps the row out of that help:
// --baseline is listed only under --compare, while --compare and --rank have neither text and are
// left to the usage lines. Kinds without a range carry 0, 0. Only --sizes fills flagFor: it takes
// a list with --placement and stands bare with --compare.
constexpr OptionSpec kOptions[] = {
    {"--candidates", "FILE.so[,FILE.so...]", Arity::Repeated, ValueKind::File, 0, 0,
     Set(Window, Validate, Bench, Workloads, Scaling, Placement, ListCandidates), {},
     "load candidate libraries; their candidates follow the built-in ones\n"
     "(--candidates=PATH: one library, commas and all; without the option:\n"
     "OSTREL_CANDIDATES, colon-separated as PATH is)", {}},
    {"--validate", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Validate), Validate,
     "validate the named candidates (all when none) on N threads\n"
     "(default: one per allowed processor), without a window", {}},
    {"--bench", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Bench), Bench,
     "benchmark the named candidates (all when none), each N times,\n"
     "without a window", {}},
    {"--workloads", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Workloads), Workloads,
     "time the named candidates (all when none) over size mixes of real\n"
     "programs at the working-set levels L1, L2, LLC and DRAM, without a window", {}},
    {"--scaling", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Scaling), Scaling,
     "measure the named candidates (all when none) with 1 ... all processors\n"
     "moving at once, per cache level, beside the machine's own limit", {}},
    {"--placement", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Placement), Placement,
     "measure the named candidates (all when none) with the destination at\n"
     "each offset past the source modulo 4096, forward and overlapping\n"
     "backward: their slow windows", {}},
    {"--compare", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Compare), Compare, {}, {}},
    {"--rank", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Rank), Rank, {}, {}},
    {"--winners", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Winners), Winners,
     "print the fastest candidate at each size of benchmark results\n"
     "(JSON of --bench), in classes of the counts one candidate wins"},
    {"--compose", "FILE", Arity::Single, ValueKind::File, 0, 0,
     Set(Window, Validate, Bench, Workloads, Scaling, ListCandidates), {},
     "add the candidate Move_Composed: each call goes by its count to\n"
     "the winner of its class in FILE (as --winners prints them)"},
    {"--jobs", "N", Arity::Single, ValueKind::Number, 1, kMaxValidationWorkers, Set(Window, Validate),
     {},
     "the worker threads of --validate, and of the window's Validate\n"
     "and Validate all (-V); 1 runs each battery as one sequence", {}},
    {"--repetitions", "N", Arity::Single, ValueKind::Number, 1, kMaxRepetitions,
     Set(Bench, Workloads), {}, "the runs of each candidate's --bench or --workloads", {}},
    {"--mix", "MIX[,MIX...]", Arity::List, ValueKind::Names, 0, 0, Set(Workloads, Scaling), {},
     "--workloads: the mixes to run (default: LLVM's nine memmove mixes\n"
     "and fleetbench's Memmove_Fleet); --scaling: one mix to draw the\n"
     "sizes from instead of fixed blocks", {}},
    {"--mix-file", "FILE", Arity::Repeated, ValueKind::File, 0, 0, Set(Workloads, Scaling), {},
     "--workloads: one more mix, a CSV of size,probability;\n"
     "--scaling: the mix to draw the sizes from", {}},
    {"--level", "L[,L...]", Arity::List, ValueKind::Levels, 0, 0, Set(Workloads, Scaling), {},
     "--workloads, --scaling: the levels to run, of L1, L2, LLC, DRAM\n"
     "(default: all four)", {}},
    {"--seed", "S", Arity::Single, ValueKind::Seed, 0, 0, Set(Workloads, Scaling), {},
     "--workloads, --scaling with a mix: the seed of the call sequences\n"
     "(default 1)", {}},
    {"--threads", "N,N...", Arity::List, ValueKind::Numbers, 1, kMaxThreads, Bit(Scaling), {},
     "the thread counts of --scaling (default 1, 2, 4, ... and all)", {}},
    {"--duration", "MS", Arity::Single, ValueKind::Number, 1, kMaxDurationMs, Set(Scaling, Placement), {},
     "how long --scaling measures each figure (default 500),\n"
     "--placement each offset (default 5)", {}},
    {"--baseline", "NAME", Arity::Single, ValueKind::Text, 0, 0, Bit(Compare), {}, {},
     "the candidate the ratios refer to (default Move_RTL_IA32_1)"},
    {"--baseline-run", "K", Arity::Single, ValueKind::Number, 1, static_cast<int64_t>(kMaxRuns),
     Bit(Compare), {}, {}, "the run the others are tested against (default 1)"},
    {"--sizes", "S[,S...]", Arity::List, ValueKind::Numbers, 1, placement::kLargestSize, Set(Placement, Compare), {},
     "the move sizes in bytes of --placement (default 4096,65536,1048576)",
     "instead, MB/s at every size of sub-benchmarks 1 to 4 (JSON results\n"
     "only): a table per sub-benchmark, a column per candidate and run",
     Bit(Compare)},
    {"--plot", "FILE.png", Arity::Single, ValueKind::Png, 0, 0, Set(Scaling, Placement, Compare), {},
     "--scaling, --placement: also draw the figures as a chart",
     "also draw it: a grouped bar chart of the sums, or with --sizes a\n"
     "panel per sub-benchmark, a line per candidate and run"},
    {"--html", "FILE", Arity::Single, ValueKind::File, 0, 0, Set(Bench, Workloads, Scaling, Compare), {},
     "--bench, --workloads, --scaling (and --compare): also write a report page,\n"
     "one self-contained HTML file of charts and tables",
     "also write a report page: the runs, charts of the figures and of\n"
     "the ratios with their intervals (or the curves of --sizes), tables"},
    {"--json", "FILE", Arity::Single, ValueKind::File, 0, 0, kMeasuring | Set(Compare, Rank, Winners), {},
     "--validate, --bench, --workloads, --scaling, --placement: also write\n"
     "the results as JSON data",
     "also write the table as JSON"},
    {"--csv", "FILE", Arity::Single, ValueKind::File, 0, 0, kMeasuring | Set(Compare, Rank, Winners), {},
     "--validate, --bench, --workloads, --scaling, --placement: also write\n"
     "the results as CSV data",
     "also write the table as CSV, one row per candidate and run"},
    {"--plot-size", "WxH", Arity::Single, ValueKind::PlotSize, 300, 8000, Bit(Compare), {}, {},
     "the picture's size in pixels (--sizes: default 1600x1000)"},
    {"--fail-if-slower", "PCT", Arity::Single, ValueKind::Percent, 0, 100, Bit(Compare), {}, {},
     "exit 1 when a candidate's figure in a run is slower than in\n"
     "the baseline run by more than PCT %: the ratio's whole 95 % interval\n"
     "beyond it and p < 0.05 (at least 5 repetitions a side); or failed"},
    {"--sysinfo", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Sysinfo), Sysinfo,
     "print the processor and system information and exit", {}},
    {"--list-candidates", "", Arity::Flag, ValueKind::None, 0, 0, Bit(ListCandidates),
     ListCandidates,
     "print the candidates' names in registry order, one a line,\n"
     "and exit (with those of the libraries loaded)", {}},
    {"--list-mixes", "", Arity::Flag, ValueKind::None, 0, 0, Bit(ListMixes), ListMixes,
     "print the shipped size mixes, one a line: name, source and mean\n"
     "size in bytes, and exit", {}},
    // Every command takes it: it prints that command's help instead of running it.
    {"--help", "", Arity::Flag, ValueKind::None, 0, 0, kEvery, Help,
     "print this help (also -h) and exit", "print this help (also -h) and exit"},
    {"--version", "", Arity::Flag, ValueKind::None, 0, 0, Bit(Version), Version,
     "print the program version and exit", {}},
};

// LevelNames hands these out in this order. The help texts of --workloads and --level and the
// usage line spell the names out by hand, so a change here has to be made there too.
constexpr std::string_view kLevelNames[] = {"L1", "L2", "LLC", "DRAM"};

// Written by hand, so a new option needs its place in these lines besides its row. The batch
// switches are described here alone, as they have no rows. The text ends with the heading under
// which ProgramHelp appends the option lines.
constexpr std::string_view kProgramUsage =
    "Usage: ostrel [-C] [-B | -V] [--jobs N] [--candidates FILE.so[,FILE.so...]] [--compose FILE]\n"
    "       ostrel --validate [NAME...] [--jobs N] [--json FILE] [--csv FILE]\n"
    "       ostrel --bench [NAME...] [--repetitions N] [--json FILE] [--csv FILE] [--html FILE]\n"
    "       ostrel --workloads [NAME...] [--mix MIX,...] [--mix-file FILE]\n"
    "                [--level L1,L2,LLC,DRAM] [--repetitions N] [--seed S] [--json FILE] [--csv FILE]\n"
    "                [--html FILE]\n"
    "       ostrel --scaling [NAME...] [--threads N,N...] [--level L,L...] [--duration MS]\n"
    "                [--mix MIX | --mix-file FILE] [--seed S]\n"
    "                [--json FILE] [--csv FILE] [--plot FILE.png] [--html FILE]\n"
    "       ostrel --placement [NAME...] [--sizes S,...] [--duration MS]\n"
    "                [--json FILE] [--csv FILE] [--plot FILE.png]\n"
    "       ostrel --sysinfo | --list-candidates | --list-mixes | --help | --version\n"
    "       ostrel --compare FILE... [--baseline NAME] [--baseline-run K] [--sizes] [--csv FILE]\n"
    "                        [--json FILE] [--plot FILE.png] [--plot-size WxH]\n"
    "                        [--html FILE] [--fail-if-slower PCT]\n"
    "       ostrel --rank FILE... [--csv FILE] [--json FILE]\n"
    "       ostrel --winners FILE... [--csv FILE] [--json FILE]\n"
    "A test bench for memory-move routines: validates and benchmarks each candidate.\n"
    "Without arguments the main window opens.\n"
    "\n"
    "Batch switches (\"-\" or \"/\", any letter case):\n"
    "  -C         delete the validation and benchmark log files first\n"
    "  -B         run Bench All, then exit\n"
    "  -V         run Validate all, then exit (ignored with -B)\n"
    "\n"
    "Options:\n";

// Ends with a blank line instead of a heading; CompareHelp appends its option lines right after
// it.
constexpr std::string_view kCompareUsage =
    "Usage: ostrel --compare FILE... [--baseline NAME] [--baseline-run K] [--sizes]\n"
    "                      [--csv FILE] [--json FILE] [--plot FILE.png] [--plot-size WxH]\n"
    "                      [--html FILE] [--fail-if-slower PCT]\n"
    "Puts benchmark logs (every block) and JSON results side by side: a row per candidate,\n"
    "a column per run; each cell the sum, its rank in the run and its ratio to the baseline.\n"
    "Runs with repetitions are also tested against one run, and each candidate against the\n"
    "baseline within its run: the ratio of the medians, its 95 % interval and the\n"
    "Mann-Whitney U test's p.\n"
    "Workload results (ostrel --workloads --json) get a table per level of their scores;\n"
    "the first table goes to the output files named, each further one beside them with\n"
    "its level after the name (w.png, w-L1.png).\n"
    "\n";

// "  NAME VALUE" then the help: after at least `gap` blanks in a column `width` wide, or
// on a line of its own when the name is wider; the help's further lines line up.
std::string OptionLines(std::string_view help, const OptionSpec& option, bool withValue, size_t width, size_t gap) {
    std::string name(option.name);
    // A flag has no value name, so withValue may be true for one without effect; ProgramHelp
    // counts on that.
    if (withValue && !option.valueName.empty()) name += " " + std::string(option.valueName);
    // The 2 stands for the blanks before the name, so that further help lines start in the same
    // column as the first.
    const std::string indent(2 + width, ' ');
    std::string text = "  " + name;
    // With width 11 and gap 2, "--seed S" has 8 characters and gets 3 blanks, "--winners" has 9
    // and just fits with 2, and "--validate" has 10, so its help starts on the next line. The
    // subtraction cannot wrap below zero, as it is made only when the name fits.
    text += name.size() + gap <= width ? std::string(width - name.size(), ' ') : "\n" + indent;
    // The table's texts hold bare line breaks and the indent is added here, which lets one text
    // suit a column of any width. They must not end in a line break, since the last one is added
    // below.
    for (const char c : help) text += c == '\n' ? "\n" + indent : std::string(1, c);
    return text + "\n";
}

}  // namespace

std::span<const OptionSpec> Options() {
    return kOptions;
}

bool TakesValue(const OptionSpec& option, Command command) {
    // Does not ask whether the command takes the option at all: --jobs gives true even for Bench.
    // That answer is in takenBy.
    return option.arity != Arity::Flag && (option.flagFor & Bit(command)) == 0;
}

const OptionSpec* FindOption(std::string_view name) {
    if (name == "-h") name = "--help";
    // The match is exact, letter case included. Names without a row, such as the batch switch
    // "-B", end in nullptr.
    const auto found = std::ranges::find(kOptions, name, &OptionSpec::name);
    return found == std::end(kOptions) ? nullptr : &*found;
}

std::string CommandName(Command command) {
    // No row names the window, so the search below would find nothing for it.
    if (command == Window) return "the window";
    // An empty names equals no command, so rows such as --json are passed over. Each command but
    // the window has its row; the empty text after the loop is for a value without one.
    for (const OptionSpec& option : kOptions)
        if (option.names == command) return std::string(option.name);
    return {};
}

std::string TakersText(const OptionSpec& option) {
    std::vector<std::string> takers;
    // Commands are found through the rows that name them, so they come in table order, not in the
    // order a Set call lists them. Only the --help row has Help among its takers; leaving it out
    // keeps that option from listing itself.
    for (const OptionSpec& other : kOptions)
        if (other.names && *other.names != Help && (option.takenBy & Bit(*other.names)) != 0)
            takers.push_back("'" + std::string(other.name) + "'");
    // Added apart because no row names the window, and therefore last.
    if ((option.takenBy & Bit(Window)) != 0) takers.push_back("the window");
    std::string text;
    // A sole taker stands alone, since i == 0 is tested first. For --compose the result is
    // "'--validate', '--bench', '--workloads', '--scaling', '--list-candidates' and the window".
    for (size_t i = 0; i < takers.size(); ++i)
        text += (i == 0 ? "" : i + 1 == takers.size() ? " and " : ", ") + takers[i];
    return text;
}

std::span<const std::string_view> LevelNames() {
    return kLevelNames;
}

std::string ProgramHelp() {
    std::string text(kProgramUsage);
    // The value is shown when at least one command takes the option with one. For --sizes, taking
    // Compare out of takenBy leaves Placement, so "S[,S...]" is printed although --compare takes
    // it bare.
    for (const OptionSpec& option : kOptions)
        if (!option.help.empty())
            text += OptionLines(option.help, option, (option.takenBy & ~option.flagFor) != 0, 11, 2);
    return text;
}

std::string CompareHelp() {
    std::string text(kCompareUsage);
    // Here the value depends on --compare alone, so --sizes is listed bare. In the column of 17
    // with a gap of 1, "--baseline-run K" with its 16 characters just fits, while
    // "--fail-if-slower PCT" with 20 gets a line of its own.
    for (const OptionSpec& option : kOptions)
        if (!option.compareHelp.empty())
            text += OptionLines(option.compareHelp, option, TakesValue(option, Compare), 17, 1);
    return text;
}

}  // namespace ostrel

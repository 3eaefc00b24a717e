// SPDX-License-Identifier: Apache-2.0
// The validation pool against one worker: the same candidates' batteries in
// pieces on one worker and on N, alternating which goes first, with the wall
// times, their ratio, how much slower each piece runs beside the others (the
// caches and the memory link are shared) and the peak memory.
//
//   validation_pool_perf [--jobs N] [--rounds R] NAME...   (default: all processors, 2 rounds)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registry.h"
#include "app/startup.h"
#include "perf/interleaved.h"
#include "perf/usage.h"
#include "platform/processors.h"
#include "validation/validation_pool.h"

namespace {

using namespace ostrel;

// Both lists are filled candidate by candidate in the order of moves, so two runs over the same
// moves can be compared index by index.
struct RunFigures {
    double seconds = 0;
    std::vector<double> pieceSeconds;  // every piece of every candidate
    std::vector<std::string> verdicts;
};

// The clock starts before the pool is built, so setting up the pool counts toward seconds. The
// pool is destroyed on return, after the last clock reading, and so its teardown does not count.
RunFigures Run(const std::vector<MoveFunction>& moves, int workers) {
    const auto start = std::chrono::steady_clock::now();
    ValidationPool pool(moves, ValidationLimits{}, workers);
    RunFigures figures;
    for (size_t c = 0; c < moves.size(); ++c) {
        // The change counter is read before the state is tested. A change that lands between the
        // test and the wait then leaves seen behind the counter, where reading in the other order
        // could sleep over it. Done is tested again after each wait, however that wait ended.
        for (uint64_t seen = pool.Changes(); !pool.State(c).done; seen = pool.Changes())
            pool.WaitForChange(seen, std::chrono::milliseconds(200));
        const auto state = pool.State(c);
        // A failure's message serves as the verdict, so two runs that both fail still differ if
        // their texts differ.
        figures.verdicts.push_back(state.failure ? state.failure->message : "Passed");
        for (const double seconds : pool.PieceSeconds(c)) figures.pieceSeconds.push_back(seconds);
    }
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return figures;
}

double Sum(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return sum;
}

// Linux gives ru_maxrss in kilobytes, so 524288 comes out as 512 MB. It is the high-water mark of
// the whole process, and cannot be split between the run on one worker and the run on N.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

constexpr std::string_view kUsage =
    "usage: validation_pool_perf [--jobs N] [--rounds R] NAME...\n"
    "Validates the named candidates with 1 worker and with N (default: one per allowed\n"
    "processor), R rounds interleaved, and prints the speed-up and the pieces' slowdown.\n";

int main(int argc, char** argv) {
    if (ostrel::perf::AsksForHelp(argc, argv)) return ostrel::perf::PrintUsage(kUsage, true);
    StartProgram();
    int jobs = static_cast<int>(AllowedProcessors().size());
    int rounds = 2;
    std::vector<MoveFunction> moves;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option given last, without its value, fails this test and ends up in the candidate
        // branch, where it is looked up as a name.
        if (argument == "--jobs" && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
        } else if (argument == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else {
            bool found = false;
            // The name is compared with the whole registry, without stopping at a match. A name
            // given twice on the command line is validated twice in each run.
            for (const Candidate& candidate : Candidates())
                if (candidate.name == argument) moves.push_back(candidate.routine), found = true;
            if (!found) {
                std::fprintf(stderr, "unknown candidate %s\n", argv[i]);
                return 2;
            }
            names.push_back(argument);
        }
    }
    if (moves.empty()) return ostrel::perf::PrintUsage(kUsage, false);
    std::printf("%zu candidate(s), 1 worker against %d, %d round(s)\n", moves.size(), jobs, rounds);
    std::printf("%6s %10s %10s %8s %14s %14s\n", "round", "1 worker", "N workers", "speed-up",
                "piece slowdown", "median piece");
    std::vector<double> speedups;
    std::vector<double> slowdowns;
    bool same = true;
    for (int round = 1; round <= rounds; ++round) {
        const auto [one, many] = MeasureAlternating(round, [&] { return Run(moves, 1); }, [&] { return Run(moves, jobs); });
        same = same && one.verdicts == many.verdicts;
        std::vector<double> ratios;
        // Pieces pair by their place in the two lists. A piece timed at zero on either side is
        // left out, which keeps the ratio finite and above zero.
        for (size_t p = 0; p < one.pieceSeconds.size(); ++p)
            if (one.pieceSeconds[p] > 0 && many.pieceSeconds[p] > 0) ratios.push_back(many.pieceSeconds[p] / one.pieceSeconds[p]);
        // One worker's time over N workers' time: 60 s against 15 s gives 4.00.
        speedups.push_back(one.seconds / many.seconds);
        // Summed piece times rather than wall times: pieces adding up to 60 s alone and 75 s side
        // by side give 1.25. Long pieces weigh more here, while the median of ratios counts each
        // piece alike.
        slowdowns.push_back(Sum(many.pieceSeconds) / Sum(one.pieceSeconds));
        std::printf("%6d %9.1fs %9.1fs %8.2f %14.2f %14.2f\n", round, one.seconds, many.seconds, speedups.back(),
                    slowdowns.back(), ratios.empty() ? 0.0 : Median(ratios));
        // Rounds are long, so each row is pushed out at once even when the output goes to a file
        // or a pipe.
        std::fflush(stdout);
    }
    std::printf("median speed-up %.2f, piece slowdown (summed piece times, N against 1) %.2f\n", Median(speedups),
                Median(slowdowns));
    std::printf("verdicts %s; peak memory %.0f MB\n", same ? "identical" : "DIFFERENT", PeakMegabytes());
    // Differing verdicts give exit code 1, so a calling script notices them without reading the
    // table.
    return same ? 0 : 1;
}

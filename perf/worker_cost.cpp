// SPDX-License-Identifier: Apache-2.0
// What a worker process costs a command: one candidate's whole validation battery and
// its five sub-benchmarks, each run in this process and in a worker (forked, its view
// calls and results carried through the pipe), alternating which goes first, with the
// wall times, the median ratio over the rounds and the machine's load beside them.
//
//   worker_cost [--rounds R] [NAME]   (default: 3 rounds, Move_RTL_IA32_1)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/registry.h"
#include "app/startup.h"
#include "benchmark/benchmark_run.h"
#include "benchmark/sub_benchmarks.h"
#include "perf/interleaved.h"
#include "perf/quiet_view.h"
#include "perf/usage.h"
#include "validation/validation_run.h"

namespace {

using namespace ostrel;

constexpr std::string_view kUsage = "usage: worker_cost [--rounds R] [NAME]\n";

template <class Work>
double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long double FiveSubBenchmarks(MainView& view, const BenchTools& tools) {
    return SubBenchmark1(view, tools) + SubBenchmark2(view, 256 * 1024, tools) + SubBenchmark3(view, tools) +
           SubBenchmark4(view, tools) + SubBenchmark5(view, tools);
}

std::string Load() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void Compare(const char* what, int rounds, const std::function<void()>& here, const std::function<void()>& inWorker) {
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const auto [a, b] = MeasureAlternating(round, [&] { return Seconds(here); }, [&] { return Seconds(inWorker); });
        ratios.push_back(b / a);
        std::printf("%-18s round %d: here %.3f s, in a worker %.3f s, +%.2f %% (load %s)\n", what, round, a, b,
                    100 * (b / a - 1), Load().c_str());
        std::fflush(stdout);
    }
    std::printf("%-18s median: +%.2f %%\n", what, 100 * (Median(ratios) - 1));
}

}  // namespace

int main(int argc, char** argv) {
    if (perf::AsksForHelp(argc, argv)) return perf::PrintUsage(kUsage, true);
    StartProgram();
    int rounds = 3;
    std::string name = "Move_RTL_IA32_1";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!argument.starts_with("--"))
            name = argument;
        else
            return perf::PrintUsage(kUsage, false);
    }
    int index = -1;
    for (int i = 0; i < CandidateCount(); ++i)
        if (Candidates()[static_cast<size_t>(i)].name == name) index = i;
    if (index < 0) return perf::PrintUsage(kUsage, false);
    SelectMoveFunction(index);

    QuietView view;
    Compare("validation", rounds, [&] { ValidateButtonClick(view); }, [&] { ValidateInWorker(view); });
    const BenchTools tools;
    Compare("sub-benchmarks", rounds, [&] { FiveSubBenchmarks(view, tools); },
            [&] {
                MeasureInWorker(view, tools,
                                [](MainView& v, BenchTools& t, WorkerLink&) { return FiveSubBenchmarks(v, t); });
            });
    return 0;
}

// SPDX-License-Identifier: Apache-2.0
// What the process-state checks cost a command: each command of one candidate is run,
// the snapshots it took are counted, and a snapshot with its check is timed on its own
// right after, in the same conditions; the share is snapshots x cost / wall time.
// Rounds alternate the order of the two measurements; the figures are their medians,
// with the machine's load beside them.
//
//   process_state_perf [rounds] [command...]   commands: validate bench workloads scaling
//                                               (default: all four, 3 rounds)
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/registry.h"
#include "app/startup.h"
#include "benchmark/benchmark_run.h"
#include "perf/interleaved.h"
#include "perf/quiet_view.h"
#include "perf/usage.h"
#include "platform/data_folder.h"
#include "platform/process_state.h"
#include "platform/processors.h"
#include "scaling/scaling_session.h"
#include "scaling/topology.h"
#include "validation/validation_run.h"
#include "workload/levels.h"
#include "workload/mix_catalog.h"
#include "workload/workload_run.h"

namespace {

using namespace ostrel;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Seconds of one snapshot and its check, over many.
double SnapshotCost() {
    // Averaging over 2000 keeps the two clock reads from weighing on the figure. Each pass also
    // pays for destroying the state.
    constexpr int kSnapshots = 2000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kSnapshots; ++i) {
        ProcessState state;
        state.Check();
    }
    return Seconds(Clock::now() - start) / kSnapshots;
}

// Builds the command without running it, so that main can time the call alone. An unknown name
// gives an empty function, which main tests for. The bench command keeps a reference to state, so
// state must outlive the returned function.
std::function<void()> Command(const std::string& name, AppState& state) {
    // Every command works on candidate 0: the workload and scaling plans receive this pointer,
    // while validate and bench pick the same entry through SelectMoveFunction(0).
    const MoveFunction move = Candidates()[0].routine;
    if (name == "validate")
        return [] {
            // A new view for each run, so report lines from one round do not pile up in the next.
            QuietView view;
            SelectMoveFunction(0);
            ValidateButtonClick(view, ValidationLimits{});
        };
    if (name == "bench")
        return [&state] {
            QuietView view;
            SelectMoveFunction(0);
            RunBenchmark(view, state, BenchTools{});
        };
    if (name == "workloads")
        return [move] {
            std::vector<Diagnostic> diagnostics;
            workload::WorkloadPlan plan;
            for (workload::SizeMix& mix : workload::ReadShippedMixes(DataFolder(), diagnostics))
                if (std::ranges::count(workload::DefaultMixNames(), mix.name) > 0) plan.mixes.push_back(std::move(mix));
            plan.levels = workload::HostLevels();
            workload::RunWorkloads(plan, {{Candidates()[0].name, move}}, BenchTools{}, workload::WorkloadLimits{});
        };
    if (name == "scaling")
        return [move] {
            scaling::ScalingPlan plan;
            // Must come before threadCounts is filled, which is derived from the number of
            // processors stored here.
            plan.setup.processors = scaling::SpreadOrder(scaling::ReadPlaces(AllowedProcessors()));
            plan.candidates = {{Candidates()[0].name, move}};
            plan.levels = {std::begin(scaling::kLevels), std::end(scaling::kLevels)};
            plan.threadCounts = scaling::DefaultThreadCounts(static_cast<int>(plan.setup.processors.size()));
            plan.setup.caches = scaling::HostCacheSizes();
            scaling::RunScaling(plan);
        };
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kUsage =
        "usage: process_state_perf [rounds] [validate|bench|workloads|scaling...]\n";
    if (perf::AsksForHelp(argc, argv)) return perf::PrintUsage(kUsage, true);
    StartProgram();
    AppState state = HostAppState();
    int rounds = 3;
    std::vector<std::string> commands;
    for (int i = 1; i < argc; ++i) {
        // A positive number sets the rounds wherever it stands, and the last one wins. Anything
        // else, including 0, is taken as a command name, so rounds is at least 1 and the medians
        // below always have a value to pick.
        if (std::atoi(argv[i]) > 0) rounds = std::atoi(argv[i]);
        else commands.push_back(argv[i]);
    }
    if (commands.empty()) commands = {"validate", "bench", "workloads", "scaling"};
    for (const std::string& name : commands) {
        const std::function<void()> command = Command(name, state);
        // Names are looked up one at a time, so a wrong one ends the program with exit code 2
        // after the commands before it have run and printed.
        if (!command) return perf::PrintUsage(kUsage, false);
        std::vector<double> walls, costs, shares;
        std::vector<uint64_t> counts;
        for (int round = 1; round <= rounds; ++round) {
            // run holds the wall seconds and the number of snapshots, cost the seconds of one
            // snapshot, whichever was measured first.
            const auto [run, cost] = MeasureAlternating(
                round,
                [&] {
                    // The counter is read just before and just after the command, so the snapshots
                    // SnapshotCost takes for itself stay out of the difference.
                    const uint64_t before = ProcessState::Taken();
                    const Clock::time_point start = Clock::now();
                    command();
                    return std::pair{Seconds(Clock::now() - start), ProcessState::Taken() - before};
                },
                [] { return SnapshotCost(); });
            walls.push_back(run.first);
            counts.push_back(run.second);
            costs.push_back(cost);
            // For example, 500 snapshots of 20 us each in a run of 2 s give 500 x 0.00002 / 2 =
            // 0.005, printed as 0.500 %. The share is formed per round, so its median need not
            // equal the product of the printed medians.
            shares.push_back(static_cast<double>(run.second) * cost / run.first);
        }
        // Zeroed first, so an average the system cannot supply prints as 0.00. It is read after
        // the rounds, so the command's own load is part of it.
        double load[3] = {};
        getloadavg(load, 3);
        // Counts are integers and do not go through Median; sorting and taking the element at size
        // / 2 follows the same rule, the upper of the two middle values when rounds is even.
        std::sort(counts.begin(), counts.end());
        std::printf("%-10s wall %8.2f s  snapshots %8llu  each %6.2f us  share %6.3f %%  (load %.2f %.2f %.2f)\n",
                    name.c_str(), Median(walls), static_cast<unsigned long long>(counts[counts.size() / 2]),
                    Median(costs) * 1e6, Median(shares) * 100, load[0], load[1], load[2]);
        // Shows each command's line as soon as it is done, even when stdout is a pipe or a file.
        std::fflush(stdout);
    }
    return 0;
}

// SPDX-License-Identifier: Apache-2.0
// What the checks of the moved bytes cost the commands that time a move: --workloads
// (the default mixes and the host's levels) and --scaling (the default levels and thread
// counts, fixed blocks) of one candidate, with the checks and without, each pair run back
// to back in alternating order; the wall-time ratio per pair and its median, the load
// average beside each pair. (--bench: benchmark_overhead --checks.)
//
//   check_cost --workloads [pairs] [NAME]
//   check_cost --scaling [pairs] [NAME]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registry.h"
#include "app/startup.h"
#include "perf/interleaved.h"
#include "perf/usage.h"
#include "platform/data_folder.h"
#include "platform/processors.h"
#include "report/diagnostic.h"
#include "scaling/levels.h"
#include "scaling/scaling_session.h"
#include "scaling/topology.h"
#include "workload/levels.h"
#include "workload/mix_catalog.h"
#include "workload/workload_run.h"

namespace {

using namespace ostrel;
using Clock = std::chrono::steady_clock;

template <class Run>
double WallSeconds(Run&& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// pairs rounds of the command with and without its checks.
template <class Run>
void Compare(const char* what, int pairs, Run&& run) {
    std::printf("%s: wall time with / without the checks of the moved bytes\n", what);
    std::vector<double> ratios;
    for (int pair = 1; pair <= pairs; ++pair) {
        const double load = LoadAverage();
        const auto [with, without] =
            MeasureAlternating(pair, [&] { return WallSeconds([&] { run(true); }); },
                               [&] { return WallSeconds([&] { run(false); }); });
        ratios.push_back(with / without);
        std::printf("  pair %d: %.2f s / %.2f s = %.4f   (load %.1f)\n", pair, with, without, ratios.back(), load);
        std::fflush(stdout);
    }
    std::printf("  median ratio %.4f: the checks cost %.2f %% of the wall time\n", Median(ratios),
                100 * (1 - 1 / Median(ratios)));
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: check_cost --workloads [pairs] [NAME]   --workloads of one candidate, checked and not\n"
        "       check_cost --scaling [pairs] [NAME]     --scaling of one candidate, checked and not\n";
    if (perf::AsksForHelp(argc, argv)) return perf::PrintUsage(kUsage, true);
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode != "--workloads" && mode != "--scaling") || argc > 4) return perf::PrintUsage(kUsage, false);
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string name = argc > 3 ? argv[3] : "Move_RTL_IA32_1";
    StartProgram();
    const Candidate* candidate = nullptr;
    for (const Candidate& c : Candidates())
        if (c.name == name) candidate = &c;
    if (candidate == nullptr) {
        std::fprintf(stderr, "check_cost: unknown candidate %s\n", name.c_str());
        return 2;
    }

    if (mode == "--workloads") {
        std::vector<Diagnostic> diagnostics;
        workload::WorkloadPlan plan;
        for (workload::SizeMix& mix : workload::ReadShippedMixes(DataFolder(), diagnostics))
            if (std::ranges::count(workload::DefaultMixNames(), mix.name) > 0) plan.mixes.push_back(std::move(mix));
        plan.levels = workload::HostLevels();
        Compare("--workloads", pairs, [&](bool checked) {
            BenchTools tools;
            tools.checkCandidate = checked;
            workload::RunWorkloads(plan, {{std::string(candidate->name), candidate->routine}}, tools, {});
        });
        return 0;
    }
    scaling::ScalingPlan plan;
    plan.candidates = {{std::string(candidate->name), candidate->routine}};
    plan.setup.processors = scaling::SpreadOrder(scaling::ReadPlaces(AllowedProcessors()));
    plan.setup.caches = scaling::HostCacheSizes();
    plan.levels.assign(std::begin(scaling::kLevels), std::end(scaling::kLevels));
    plan.threadCounts = scaling::DefaultThreadCounts(static_cast<int>(plan.setup.processors.size()));
    Compare("--scaling", pairs, [&](bool checked) {
        scaling::ScalingPlan run = plan;
        run.setup.checkBytes = checked;
        scaling::RunScaling(run);
    });
    return 0;
}

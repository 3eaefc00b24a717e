// SPDX-License-Identifier: Apache-2.0
// Workloads of the default mixes and levels, twice in a row: how far each score of the
// second run lies from the first's, the harness's cost per call against glibc's time
// per call on the smallest mix, and the wall times. With --seeds N, one run for each
// seed from 1 to N instead: each level's score per seed and their spread, the drawn
// sequences' mean counts against the mixes'.
//
//   workload_spread [--library FILE.so] [--seeds N] NAME...
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "app/candidate_library.h"
#include "app/registry.h"
#include "app/startup.h"
#include "perf/usage.h"
#include "platform/data_folder.h"
#include "workload/mix_catalog.h"
#include "workload/workload_run.h"

using namespace ostrel;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

constexpr std::string_view kUsage =
    "usage: workload_spread [--library FILE.so] [--seeds N] NAME...\n"
    "Times the named candidates over the default mixes at every level, run after run, and\n"
    "prints how far the figures spread; with --seeds N one run per seed instead.\n";

// One run per seed: per candidate and level the scores, and (largest - smallest) / median.
void SeedSpread(workload::WorkloadPlan plan, const std::vector<workload::WorkloadCandidate>& candidates, int seeds) {
    const BenchTools tools;
    const workload::WorkloadLimits limits;
    std::vector<std::vector<report::WorkloadRun>> runs;  // [seed][candidate]
    // The largest relative distance over all seeds, candidates and mixes: a drawn mean of 98 bytes
    // for a mix with a mean of 100 counts as 0.02.
    double worstMean = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        // The plan was passed by value, so changing its seed here leaves the caller's plan alone.
        // Mixes and levels stay the same, and only the seed differs between runs.
        plan.seed = static_cast<uint64_t>(seed);
        runs.push_back(workload::RunWorkloads(plan, candidates, tools, limits));
        for (const report::WorkloadRun& run : runs.back())
            for (const report::WorkloadResult& result : run.results)
                worstMean = std::max(worstMean, std::abs(result.sequenceMeanBytes / result.mixMeanBytes - 1));
    }
    std::printf("sequences' mean count against the mixes': worst %.4f away from 1\n", worstMean);
    std::printf("%-18s %6s %10s %10s %10s %8s\n", "candidate", "level", "median", "smallest", "largest", "spread");
    for (size_t c = 0; c < candidates.size(); ++c)
        for (size_t l = 0; l < plan.levels.size(); ++l) {
            // Collects one candidate's scores at one level across the seeds, in MB/s of 1048576
            // bytes. Failed runs are skipped, so a row may rest on fewer scores than there were
            // seeds.
            std::vector<double> scores;
            for (const auto& seedRuns : runs)
                if (!seedRuns[c].failed && l < seedRuns[c].scores.size())
                    scores.push_back(seedRuns[c].scores[l].bytesPerSecond / 1048576);
            // With no score from any seed the row is dropped, since the median, front and back
            // below need at least one value.
            if (scores.empty()) continue;
            std::sort(scores.begin(), scores.end());
            // For an even number of scores this is the upper of the two middle ones, not their
            // mean: of four sorted scores it takes the third.
            const double median = scores[scores.size() / 2];
            // Scores of 900, 1000 and 1100 print a spread of 0.200.
            std::printf("%-18s %6s %10.0f %10.0f %10.0f %8.3f\n", candidates[c].name.c_str(),
                        plan.levels[l].name.c_str(), median, scores.front(), scores.back(),
                        (scores.back() - scores.front()) / median);
        }
}

int main(int argc, char** argv) {
    if (ostrel::perf::AsksForHelp(argc, argv)) return ostrel::perf::PrintUsage(kUsage, true);
    StartProgram();
    std::vector<std::string> names;
    // Zero stands for the mode with two runs in a row. Giving --seeds always leaves that mode,
    // because its value is raised to at least 1.
    int seeds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seeds" && i + 1 < argc) {
            seeds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--library" && i + 1 < argc) {
            // Libraries are loaded while the arguments are read, but names are looked up only
            // after the loop, so --library may follow the names it provides. Load errors are
            // printed and the program goes on; a name that is then absent stops it below.
            for (const std::string& error : LoadCandidateLibraries({argv[++i]}).All())
                std::fprintf(stderr, "%s\n", error.c_str());
        } else {
            names.push_back(argument);
        }
    }
    std::vector<workload::WorkloadCandidate> candidates;
    for (const std::string& name : names) {
        const auto found = std::find_if(Candidates().begin(), Candidates().end(),
                                        [&](const Candidate& c) { return c.name == name; });
        if (found == Candidates().end()) {
            std::fprintf(stderr, "workload_spread: unknown candidate %s\n", name.c_str());
            return 2;
        }
        candidates.push_back({found->name, found->routine});
    }
    if (candidates.empty()) return ostrel::perf::PrintUsage(kUsage, false);
    std::vector<Diagnostic> diagnostics;
    workload::WorkloadPlan plan;
    // Keeps the shipped mixes that are among the defaults, in the order they were read. A default
    // name without a shipped mix adds nothing. The mixes are moved out, as the list read is not
    // used again.
    for (workload::SizeMix& mix : workload::ReadShippedMixes(DataFolder(), diagnostics))
        if (std::ranges::count(workload::DefaultMixNames(), mix.name) > 0) plan.mixes.push_back(std::move(mix));
    plan.levels = workload::HostLevels();
    if (seeds > 0) {
        SeedSpread(plan, candidates, seeds);
        return 0;
    }
    const BenchTools tools;
    const workload::WorkloadLimits limits;

    // Indexed by round, then by candidate; the sections below pair runs[0] and runs[1] by the
    // candidate's index.
    std::vector<std::vector<report::WorkloadRun>> runs;
    // Both rounds get the same plan with the same seed, so a difference between their scores comes
    // from the timing and not from another draw.
    for (int round = 0; round < 2; ++round) {
        const Clock::time_point start = Clock::now();
        runs.push_back(workload::RunWorkloads(plan, candidates, tools, limits));
        // The time covers the whole RunWorkloads call, preparation and harness included, and the
        // second figure shares it evenly among the candidates.
        std::printf("run %d: %.1f s for %zu candidates (%.1f s each)\n", round + 1,
                    Seconds(Clock::now() - start), candidates.size(),
                    Seconds(Clock::now() - start) / static_cast<double>(candidates.size()));
    }

    // The smallest mix by mean size, at L1.
    const auto smallest = std::min_element(plan.mixes.begin(), plan.mixes.end(),
                                           [](const auto& a, const auto& b) { return a.MeanSize() < b.MeanSize(); });
    // The harness's cost is set against the mix of the shortest calls, where a fixed cost per call
    // weighs most.
    std::printf("\nsmallest mix: %s (mean %.1f bytes)\n", smallest->name.c_str(), smallest->MeanSize());
    std::printf("%-18s %6s %10s %10s %8s\n", "candidate", "level", "ns/call", "harness", "ratio");
    // Only the first run is used, with a row for each of its results on the smallest mix. The
    // ratio is the harness's share: 0.5 ns beside a call of 5 ns prints 0.10.
    for (const report::WorkloadRun& run : runs[0])
        for (const report::WorkloadResult& result : run.results)
            if (result.mix == smallest->name)
                std::printf("%-18s %6s %10.2f %10.2f %8.2f\n", run.candidate.c_str(), result.level.c_str(),
                            result.nsPerCall, result.harnessNsPerCall,
                            result.harnessNsPerCall / result.nsPerCall);

    std::printf("\nscores (MB/s), run 1 and 2, and 2 / 1\n");
    // The ratios of all candidates and levels go into one list, so the closing summary speaks for
    // the whole set and not for one candidate.
    std::vector<double> ratios;
    for (size_t c = 0; c < runs[0].size(); ++c) {
        const report::WorkloadRun& first = runs[0][c];
        const report::WorkloadRun& second = runs[1][c];
        // A failure in either run leaves nothing to compare, so the candidate stays out of the
        // ratios. If both runs failed, the first one's message is shown.
        if (first.failed || second.failed) {
            std::printf("%-18s failed: %s\n", first.candidate.c_str(),
                        (first.failed ? first.message : second.message).c_str());
            continue;
        }
        for (size_t l = 0; l < first.scores.size(); ++l) {
            // Scores pair by their position in the two runs, both turned into MB/s of 1048576
            // bytes. The unit cancels in b / a, where 1 means that the second run repeated the
            // first.
            const double a = first.scores[l].bytesPerSecond / 1048576, b = second.scores[l].bytesPerSecond / 1048576;
            ratios.push_back(b / a);
            std::printf("%-18s %6s %10.0f %10.0f %8.3f\n", first.candidate.c_str(),
                        first.scores[l].level.c_str(), a, b, b / a);
        }
    }
    // When no candidate got through both runs there is no median to index and no largest element
    // to read, so the summary is left out.
    if (!ratios.empty()) {
        std::vector<double> spread;
        // The distance from 1 ignores the direction, so a second run at 0.95 counts as far off as
        // one at 1.05.
        for (double ratio : ratios) spread.push_back(std::abs(ratio - 1));
        std::sort(ratios.begin(), ratios.end());
        const double worst = *std::max_element(spread.begin(), spread.end());
        std::printf("\nratio 2 / 1: median %.3f, worst %.3f away from 1 (%zu scores)\n",
                    ratios[ratios.size() / 2], worst, ratios.size());
    }
    return 0;
}

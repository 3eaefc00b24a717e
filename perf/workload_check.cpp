// SPDX-License-Identifier: Apache-2.0
// The workloads' figures against glibc's memmove called directly: for each mix and
// level, RunWorkloads of the named candidates beside a plain loop of our own that makes
// the same sequence's calls to memmove over a buffer of the same size, interleaved; per
// candidate the median of the rounds' time-per-call ratios (above 1: the workload's
// figure slower than the direct calls), the load beside each figure.
//
//   workload_check [--library FILE.so] [--rounds N] [--mix NAME]... NAME...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/candidate_library.h"
#include "app/registry.h"
#include "app/startup.h"
#include "perf/interleaved.h"
#include "platform/data_folder.h"
#include "platform/processors.h"
#include "workload/mix_catalog.h"
#include "workload/sequence.h"
#include "workload/workload_run.h"

using namespace ostrel;
using namespace ostrel::workload;

namespace {

using Clock = std::chrono::steady_clock;

struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
};

// ns per call of memmove over the sequence: rounds passes timed together, long enough
// to count, the median of three such spans (the workloads take the median of their
// last three).
double Direct(const CallSequence& sequence, uint8_t* base) {
    const auto once = [&](uint64_t rounds) {
        const auto start = Clock::now();
        for (uint64_t r = 0; r < rounds; ++r)
            for (const SequenceCall& call : sequence.calls)
                std::memmove(base + call.destOffset, base + call.sourceOffset, static_cast<size_t>(call.count));
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    uint64_t rounds = 1;
    while (once(rounds) < 0.01) rounds *= 2;
    std::vector<double> spans;
    for (int i = 0; i < 3; ++i) spans.push_back(once(rounds));
    return Median(spans) * 1e9 / static_cast<double>(rounds * sequence.calls.size());
}

}  // namespace

int main(int argc, char** argv) {
    StartProgram();
    std::vector<std::string> names, mixNames;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--library" && i + 1 < argc) {
            for (const std::string& error : LoadCandidateLibraries({argv[++i]}).All())
                std::fprintf(stderr, "%s\n", error.c_str());
        } else if (argument == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--mix" && i + 1 < argc) {
            mixNames.push_back(argv[++i]);
        } else {
            names.push_back(argument);
        }
    }
    std::vector<WorkloadCandidate> candidates;
    for (const std::string& name : names) {
        const auto found = std::find_if(Candidates().begin(), Candidates().end(),
                                        [&](const Candidate& c) { return c.name == name; });
        if (found == Candidates().end()) {
            std::fprintf(stderr, "workload_check: unknown candidate %s\n", name.c_str());
            return 2;
        }
        candidates.push_back({found->name, found->routine});
    }
    if (candidates.empty()) {
        std::fprintf(stderr, "usage: workload_check [--library FILE.so] [--rounds N] [--mix NAME]... NAME...\n");
        return 2;
    }
    if (mixNames.empty()) mixNames = DefaultMixNames();
    std::vector<Diagnostic> diagnostics;
    std::vector<SizeMix> mixes;
    for (SizeMix& mix : ReadShippedMixes(DataFolder(), diagnostics))
        if (std::ranges::count(mixNames, mix.name) > 0) mixes.push_back(std::move(mix));
    const std::vector<Level> levels = HostLevels();
    // Both on the processor the workloads hold their thread on.
    const ProcessorPin pin;
    const BenchTools tools;
    const WorkloadLimits limits;

    std::printf("ns per call: the workload's figure against glibc's memmove called directly over the same\n"
                "sequence and buffer size; ratio = workload / direct, median of %d interleaved rounds\n",
                rounds);
    std::printf("%-18s %-16s %5s %10s %10s %7s %6s\n", "candidate", "mix", "level", "workload", "direct", "ratio",
                "load");
    for (const Level& level : levels)
        for (const SizeMix& mix : mixes) {
            WorkloadPlan plan;
            plan.mixes = {mix};
            plan.levels = {level};
            const CallSequence sequence =
                DrawSequence(mix, level.bytes, SequenceLength(level.bytes, limits.shortestSequence, limits.longestSequence),
                             SequenceSeed(plan.seed, mix.name, level.name));
            const auto bytes = static_cast<size_t>(std::max(level.bytes, 4 * mix.LargestSize() + 256));
            std::unique_ptr<uint8_t, Free> buffer(static_cast<uint8_t*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096)));
            std::memset(buffer.get(), 0x5A, bytes);
            const double load = LoadAverage();
            std::vector<std::vector<double>> ours(candidates.size()), ratios(candidates.size());
            std::vector<double> direct;
            for (int round = 1; round <= rounds; ++round) {
                const auto [runs, plain] = MeasureAlternating(
                    round, [&] { return RunWorkloads(plan, candidates, tools, limits); },
                    [&] { return Direct(sequence, buffer.get()); });
                direct.push_back(plain);
                for (size_t c = 0; c < runs.size() && c < candidates.size(); ++c) {
                    if (runs[c].failed || runs[c].results.empty()) continue;
                    ours[c].push_back(runs[c].results.front().nsPerCall);
                    ratios[c].push_back(runs[c].results.front().nsPerCall / plain);
                }
            }
            for (size_t c = 0; c < candidates.size(); ++c) {
                if (ours[c].empty()) {
                    std::printf("%-18s %-16s %5s failed\n", candidates[c].name.c_str(), mix.name.c_str(),
                                level.name.c_str());
                    continue;
                }
                std::printf("%-18s %-16s %5s %10.2f %10.2f %7.2f %6.1f\n", candidates[c].name.c_str(),
                            mix.name.c_str(), level.name.c_str(), Median(ours[c]), Median(direct),
                            Median(ratios[c]), load);
            }
            std::fflush(stdout);
        }
    return 0;
}

// SPDX-License-Identifier: Apache-2.0
// Does the benchmark measure the candidate and not itself? One complete benchmark of
// Move_RTL_IA32_1 with a window that does nothing: wall time beside the sum of the
// timed spans (sub-benchmark 2's spans include its flush walks). Then every
// sub-benchmark twice, and how far the two results lie apart.
//
//   benchmark_overhead                     the figures above
//   benchmark_overhead --all               also the weighted values and the sum of every candidate
//   benchmark_overhead --candidates NAME...  only the weighted values and the sum of these
//   benchmark_overhead --spread            every candidate benchmarked twice in a row, with
//                                          and without holding the thread on its processor
//                                          (the two pairs in alternating order): how far the
//                                          two sums lie apart, median and worst
//   benchmark_overhead --checks [pairs]  instead: the cost of the probes and the checks
//                                          around the spans, with and without, interleaved
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/registry.h"
#include "app/startup.h"
#include "perf/interleaved.h"
#include "benchmark/benchmark_run.h"
#include "benchmark/sub_benchmarks.h"
#include "perf/quiet_view.h"
#include "perf/usage.h"

namespace {

using namespace ostrel;

// The system counter, adding up the timed spans.
class SpanCounter final : public TickCounter {
  public:
    bool Frequency(int64_t& ticksPerSecond) override {
        return SystemCounter().Frequency(ticksPerSecond);
    }
    bool Count(int64_t& ticks) override { return SystemCounter().Count(ticks); }
    void SpanTimed(int64_t startCount, int64_t endCount) override {
        spanTicks += endCount - startCount;
        longestSpan = std::max(longestSpan, endCount - startCount);
    }
    int64_t spanTicks = 0;
    int64_t longestSpan = 0;
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void Overhead(AppState& state) {
    QuietView view;
    SpanCounter counter;
    BenchTools tools;
    tools.counter = &counter;
    const auto start = std::chrono::steady_clock::now();
    RunBenchmark(view, state, tools);
    const double wall = Seconds(std::chrono::steady_clock::now() - start);
    int64_t frequency = 0;
    counter.Frequency(frequency);
    const double spans = static_cast<double>(counter.spanTicks) / static_cast<double>(frequency);
    std::printf("One benchmark of Move_RTL_IA32_1 (CacheSizeBytes %d)\n", state.CacheSizeBytes);
    std::printf("  report line : %s\n", view.report.at(0).c_str());
    std::printf("  wall time   : %.3f s\n", wall);
    std::printf("  timed spans : %.3f s\n", spans);
    std::printf("  overhead    : %.3f s = %.2f %% of the wall time\n", wall - spans,
                100 * (wall - spans) / wall);
}

void Repeatability(const AppState& state) {
    QuietView view;
    const std::function<long double()> subBenchmarks[] = {
        [&] { return SubBenchmark1(view); },
        [&] { return SubBenchmark2(view, state.CacheSizeBytes); },
        [&] { return SubBenchmark3(view); }, [&] { return SubBenchmark4(view); },
        [&] { return SubBenchmark5(view); }};
    std::printf("Each sub-benchmark of Move_RTL_IA32_1 twice (MB/s, unweighted)\n");
    int number = 1;
    for (const auto& run : subBenchmarks) {
        const double first = static_cast<double>(run());
        const double second = static_cast<double>(run());
        std::printf("  %d: %12.1f %12.1f   apart %.2f %%\n", number++, first, second,
                    100 * std::fabs(first - second) / ((first + second) / 2));
    }
}

void BenchmarkEach(AppState& state, const std::vector<int>& candidates) {
    QuietView view;
    std::printf("name, address digit, W1..W5, sum; its longest timed span\n");
    double longest = 0;
    for (int i : candidates) {
        view.SelectSelectorItem(i);
        SelectMoveFunction(i);
        SpanCounter counter;
        BenchTools tools;
        tools.counter = &counter;
        RunBenchmark(view, state, tools);
        const double span = static_cast<double>(counter.longestSpan) / 1e9;
        longest = std::max(longest, span);
        std::printf("  %s   longest span %.2f s\n", view.report.back().c_str(), span);
        std::fflush(stdout);
    }
    std::printf("Longest timed span of all: %.2f s\n", longest);
}

std::vector<double> Fields(const std::string& line) {
    std::vector<double> values;
    size_t tab = line.find('\t', line.find('\t') + 1);
    while (tab != std::string::npos) {
        values.push_back(std::stod(line.substr(tab + 1)));
        tab = line.find('\t', tab + 1);
    }
    return values;
}

// The calling thread's processor time, which other work on a busy machine changes
// less than the wall time.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Ratios checked / unchecked of W1..W5, the sum, the wall time and the thread's
// processor time, each pair run back to back, the order alternating; the median over
// the pairs, and the median of the processor time the checks add.
void CheckCost(AppState& state, int pairs) {
    std::printf("Probes before each size and checks after each span: ratio with / without, median of %d pairs\n", pairs);
    std::printf("  %-18s %8s %8s %8s %8s %8s %8s %8s %8s %10s\n", "candidate", "W1", "W2", "W3", "W4", "W5", "sum",
                "wall", "cpu", "cpu added");
    for (const char* name : {"Move_RTL_IA32_1", "Move_KYR_SSE2_10"}) {
        int index = 0;
        while (Candidates()[index].name != name) ++index;
        SelectMoveFunction(index);
        std::vector<std::vector<double>> ratios(8);
        std::vector<double> added;
        for (int pair = 0; pair < pairs; ++pair) {
            // W1..W5, the sum, the wall and the processor time of one benchmark.
            const auto figuresOf = [&](bool checked) {
                QuietView view;
                BenchTools tools;
                tools.checkCandidate = checked;
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = ThreadSeconds();
                RunBenchmark(view, state, tools);
                const double cpu = ThreadSeconds() - cpuStart;
                const double wall = Seconds(std::chrono::steady_clock::now() - start);
                std::vector<double> figures = Fields(view.report.at(0));
                figures.push_back(wall);
                figures.push_back(cpu);
                return figures;
            };
            const auto [checkedFigures, uncheckedFigures] = MeasureAlternating(
                pair + 1, [&] { return figuresOf(true); }, [&] { return figuresOf(false); });
            const std::vector<double> figures[2] = {uncheckedFigures, checkedFigures};  // [checked]
            for (size_t i = 0; i < 8; ++i) ratios[i].push_back(figures[1][i] / figures[0][i]);
            added.push_back(figures[1][7] - figures[0][7]);
            std::printf("    pair %d: sum %.0f / %.0f, wall %.2f s / %.2f s, cpu %.2f s / %.2f s\n", pair + 1,
                        figures[1][5], figures[0][5], figures[1][6], figures[0][6], figures[1][7], figures[0][7]);
            std::fflush(stdout);
        }
        std::printf("  %-18s", name);
        for (const auto& ratio : ratios) std::printf(" %8.4f", Median(ratio));
        std::printf(" %8.3f s\n", Median(added));
        std::fflush(stdout);
    }
}

// How far apart two consecutive sums of the selected candidate lie, in per cent of their mean.
double SpreadOfTwoRuns(AppState& state, bool pinned) {
    QuietView view;
    BenchTools tools;
    tools.pinToProcessor = pinned;
    double sums[2] = {};
    for (double& sum : sums) {
        RunBenchmark(view, state, tools);
        const std::string& line = view.report.back();
        sum = std::strtod(line.c_str() + line.rfind('\t') + 1, nullptr);
    }
    return 100 * std::fabs(sums[0] - sums[1]) / ((sums[0] + sums[1]) / 2);
}

void PrintMedianAndWorst(const char* label, const std::vector<double>& spreads) {
    std::printf("  %-9s median %.2f %%, worst %.2f %%\n", label, Median(spreads),
                *std::max_element(spreads.begin(), spreads.end()));
}

void Spread(AppState& state) {
    std::printf("Two runs in a row per candidate: sums apart (%%), unpinned and pinned\n");
    std::vector<double> unpinned;
    std::vector<double> pinned;
    for (int i = 0; i < CandidateCount(); ++i) {
        SelectMoveFunction(i);
        const auto [apart, apartPinned] =
            MeasureAlternating(i + 1, [&] { return SpreadOfTwoRuns(state, false); },
                               [&] { return SpreadOfTwoRuns(state, true); });
        unpinned.push_back(apart);
        pinned.push_back(apartPinned);
        std::printf("  %-20s %7.2f %7.2f\n", std::string(Candidates()[static_cast<size_t>(i)].name).c_str(),
                    unpinned.back(), pinned.back());
        std::fflush(stdout);
    }
    PrintMedianAndWorst("unpinned", unpinned);
    PrintMedianAndWorst("pinned", pinned);
}

std::vector<int> EveryCandidate() {
    std::vector<int> all;
    for (int i = 0; i < CandidateCount(); ++i) all.push_back(i);
    return all;
}

// The registry indexes of the named candidates; -1 for a name it does not hold.
int CandidateIndex(const std::string& name) {
    for (int i = 0; i < CandidateCount(); ++i)
        if (Candidates()[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kUsage =
        "usage: benchmark_overhead [--all]          one benchmark: wall time against the timed spans,\n"
        "                                           each sub-benchmark twice (--all: and every candidate)\n"
        "       benchmark_overhead --candidates NAME...   the weighted values and the sum of these\n"
        "       benchmark_overhead --spread         every candidate twice, held on its processor and not\n"
        "       benchmark_overhead --checks [pairs] the checks around the spans, with and without\n";
    if (perf::AsksForHelp(argc, argv)) return perf::PrintUsage(kUsage, true);
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool known = (mode.empty() && argc == 1) || ((mode == "--all" || mode == "--spread") && argc == 2) ||
                       (mode == "--checks" && argc <= 3) || (mode == "--candidates" && argc > 2);
    if (!known) return perf::PrintUsage(kUsage, false);
    StartProgram();
    AppState state = HostAppState();
    if (mode == "--checks") {
        CheckCost(state, argc > 2 ? std::atoi(argv[2]) : 3);
        return 0;
    }
    if (mode == "--candidates") {
        std::vector<int> named;
        for (int a = 2; a < argc; ++a) {
            named.push_back(CandidateIndex(argv[a]));
            if (named.back() < 0) {
                std::fprintf(stderr, "no candidate %s\n", argv[a]);
                return 2;
            }
        }
        BenchmarkEach(state, named);
        return 0;
    }
    if (mode == "--spread") {
        Spread(state);
        return 0;
    }
    SelectMoveFunction(0);
    Overhead(state);
    Repeatability(state);
    if (mode == "--all") BenchmarkEach(state, EveryCandidate());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}

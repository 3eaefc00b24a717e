// SPDX-License-Identifier: Apache-2.0
#include "ui/chart_overlay.h"

#include <map>

#include "report/statistics.h"

namespace ostrel {

namespace {

// The bars' colours of sub-benchmarks 1 to 4: red, blue, green, maroon.
const QColor kSubBenchmarkColours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0),
                                       QColor(128, 0, 0)};

// The styles repeat after five candidates: index 5 gets the dashes of index 0 again.
Qt::PenStyle CandidateStyle(size_t candidate) {
    static const Qt::PenStyle styles[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::SolidLine};
    return styles[candidate % std::size(styles)];
}

}  // namespace

std::vector<BarChart::Line> OverlayLines(const report::RunData& data, const std::string& selected) {
    // The latest complete run of each other candidate, in the order they first ran.
    std::vector<std::string> order;
    // Points into data.benchmarks, which stays unchanged during the call.
    std::map<std::string, const report::BenchmarkRun*> latest;
    for (const report::BenchmarkRun& run : data.benchmarks) {
        if (run.candidate == selected || run.failed) continue;
        // Tested before the entry is made below, so each candidate enters the order once.
        if (latest.find(run.candidate) == latest.end()) order.push_back(run.candidate);
        // A later run replaces an earlier one. Failed runs were skipped above, so a failure leaves
        // the last complete run in place.
        latest[run.candidate] = &run;
    }
    std::vector<BarChart::Line> lines;
    for (size_t c = 0; c < order.size(); ++c) {
        const report::BenchmarkRun& run = *latest.at(order[c]);
        for (int sub = 1; sub <= 4; ++sub) {
            // Sub-benchmark 4 measures its small sizes more than once: their median.
            std::map<int64_t, std::vector<double>> bySize;
            for (const report::SizeResult& size : run.sizes)
                if (size.subBenchmark == sub && size.arraySize > 0)
                    bySize[size.arraySize].push_back(static_cast<double>(size.mbPerSecond));
            // A sub-benchmark without usable sizes gets no line.
            if (bySize.empty()) continue;
            BarChart::Line line;
            // Only the first sub-benchmark's line carries the name, so a candidate does not fill
            // the legend with four entries.
            line.name = sub == 1 ? QString::fromStdString(order[c]) : QString();
            line.colour = kSubBenchmarkColours[sub - 1];
            line.style = CandidateStyle(c);
            for (const auto& [size, values] : bySize)
                line.points.emplace_back(static_cast<double>(size), report::Median(values));
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

}  // namespace ostrel

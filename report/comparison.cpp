#include "report/comparison.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "app/registry.h"

namespace ostrel {

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<std::string> Rows(const std::vector<Run>& runs) {
    std::vector<std::string> rows;
    std::unordered_set<std::string> met;
    for (const Run& run : runs)
        for (const RunResult& result : run.Results()) met.insert(result.name);
    std::unordered_set<std::string> seen;
    for (const Candidate& candidate : Candidates()) seen.emplace(candidate.name);
    for (const Candidate& candidate : Candidates())
        if (met.contains(std::string(candidate.name))) rows.emplace_back(candidate.name);
    for (const Run& run : runs)
        for (const RunResult& result : run.Results())
            if (seen.insert(result.name).second) rows.push_back(result.name);
    return rows;
}

ComparisonCell CellOf(const RunResult& result) {
    ComparisonCell cell;
    if (!result.sums.empty()) {
        cell.status = ComparisonCell::Status::Measured;
        cell.sum = Median(result.sums);
        cell.sums = result.sums.size();
    } else if (result.failed) {
        cell.status = ComparisonCell::Status::Failed;
    }
    return cell;
}

}  // namespace

Comparison CompareRuns(const std::vector<Run>& runs, const std::string& baseline) {
    Comparison comparison;
    comparison.baseline = baseline;
    comparison.candidates = Rows(runs);
    comparison.cells.assign(comparison.candidates.size(), std::vector<ComparisonCell>(runs.size()));
    std::unordered_map<std::string, size_t> rowOf;
    for (size_t row = 0; row < comparison.candidates.size(); ++row)
        rowOf.emplace(comparison.candidates[row], row);

    for (size_t column = 0; column < runs.size(); ++column) {
        const Run& run = runs[column];
        comparison.runs.push_back({run.source, run.processorClass, run.clockMhz, run.date});
        std::vector<ComparisonCell*> measured;
        for (const RunResult& result : run.Results()) {
            ComparisonCell& cell = comparison.cells[rowOf.at(result.name)][column];
            cell = CellOf(result);
            if (cell.status == ComparisonCell::Status::Measured) measured.push_back(&cell);
        }
        std::vector<double> descending;
        for (const ComparisonCell* cell : measured) descending.push_back(cell->sum);
        std::sort(descending.begin(), descending.end(), std::greater<>());
        for (ComparisonCell* cell : measured) {
            const auto larger = std::partition_point(descending.begin(), descending.end(),
                                                     [&](double sum) { return sum > cell->sum; });
            cell->rank = 1 + static_cast<int>(larger - descending.begin());
            cell->best = cell->rank == 1;
        }
        const auto base = rowOf.find(baseline);
        if (base == rowOf.end()) continue;
        const ComparisonCell& reference = comparison.cells[base->second][column];
        if (reference.status != ComparisonCell::Status::Measured || reference.sum <= 0) continue;
        for (ComparisonCell* cell : measured) cell->ratio = cell->sum / reference.sum;
    }
    return comparison;
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/comparison.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "app/registry.h"
#include "report/significance.h"

namespace ostrel {

namespace {

// Builds the table that sets runs side by side and tests their differences. CompareRuns fixes the
// rows with Rows, fills one column per run through CellOf, which reduces a candidate's sums to
// their median, and then ranks the column and relates it to the baseline candidate. Once the
// columns are filled, DifferenceOf compares cells along the rows and against the baseline's row.
// The Has functions tell whether those tests gave any result.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Registry candidates without a result in any run get no row.
std::vector<std::string> Rows(const std::vector<Run>& runs) {
    std::vector<std::string> rows;
    std::unordered_set<std::string> met;
    for (const Run& run : runs)
        for (const RunResult& result : run.Results()) met.insert(result.name);
    // Holds the whole registry from the start, so the last loop adds just the names unknown to it,
    // each once, in the order met.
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
    // Median needs at least one value, which this check ensures; 3, 1, 2, 4 give 2.5. Sums take
    // precedence over the failed flag, and a result with neither stays Missing.
    if (!result.sums.empty()) {
        cell.status = ComparisonCell::Status::Measured;
        cell.sum = Median(result.sums);
        cell.sums = result.sums.size();
        cell.samples = result.repetitions.empty() ? result.sums : result.repetitions;
    } else if (result.failed) {
        cell.status = ComparisonCell::Status::Failed;
    }
    return cell;
}

// Both cells need two samples or more; otherwise there is no difference at all, rather than one
// with default values.
std::optional<RunDifference> DifferenceOf(const ComparisonCell& base, const ComparisonCell& cell) {
    if (base.status != ComparisonCell::Status::Measured ||
        cell.status != ComparisonCell::Status::Measured || base.samples.size() < 2 ||
        cell.samples.size() < 2)
        return std::nullopt;
    const report::RatioInterval interval = report::RatioOfMedians(base.samples, cell.samples);
    RunDifference difference;
    difference.ratio = interval.ratio;
    difference.low = interval.low;
    difference.high = interval.high;
    difference.pValue = report::MannWhitneyU(base.samples, cell.samples).pValue;
    difference.clear = !interval.HoldsOne();
    return difference;
}

}  // namespace

bool HasDifferences(const Comparison& comparison) {
    for (const auto& row : comparison.cells)
        for (const ComparisonCell& cell : row)
            if (cell.difference) return true;
    return false;
}

bool HasBaselineDifferences(const Comparison& comparison) {
    for (const auto& row : comparison.cells)
        for (const ComparisonCell& cell : row)
            if (cell.againstBaseline) return true;
    return false;
}

Comparison CompareRuns(const std::vector<Run>& runs, const std::string& baseline,
                       size_t baselineRun) {
    Comparison comparison;
    comparison.baseline = baseline;
    comparison.baselineRun = baselineRun;
    comparison.candidates = Rows(runs);
    // Sized once and not resized afterwards, so the cell pointers collected below stay valid.
    comparison.cells.assign(comparison.candidates.size(), std::vector<ComparisonCell>(runs.size()));
    std::unordered_map<std::string, size_t> rowOf;
    for (size_t row = 0; row < comparison.candidates.size(); ++row)
        rowOf.emplace(comparison.candidates[row], row);

    for (size_t column = 0; column < runs.size(); ++column) {
        const Run& run = runs[column];
        comparison.runs.push_back({run.source, run.processorClass, run.clockMhz, run.date});
        std::vector<ComparisonCell*> measured;
        for (const RunResult& result : run.Results()) {
            // Rows has listed the name of each result, so at() finds it.
            ComparisonCell& cell = comparison.cells[rowOf.at(result.name)][column];
            cell = CellOf(result);
            if (cell.status == ComparisonCell::Status::Measured) measured.push_back(&cell);
        }
        std::vector<double> descending;
        for (const ComparisonCell* cell : measured) descending.push_back(cell->sum);
        std::sort(descending.begin(), descending.end(), std::greater<>());
        for (ComparisonCell* cell : measured) {
            // Finds how many sums are strictly larger; the rank is one more. Sums of 90, 80, 80,
            // 70 get ranks 1, 2, 2, 4, and several cells can be best when they tie at the top.
            const auto larger = std::partition_point(descending.begin(), descending.end(),
                                                     [&](double sum) { return sum > cell->sum; });
            cell->rank = 1 + static_cast<int>(larger - descending.begin());
            cell->best = cell->rank == 1;
        }
        const auto base = rowOf.find(baseline);
        // Ratios are the last step for a column, so continue skips nothing else: ranks remain
        // without a usable baseline.
        if (base == rowOf.end()) continue;
        const ComparisonCell& reference = comparison.cells[base->second][column];
        // Also keeps the division below from having a zero divisor.
        if (reference.status != ComparisonCell::Status::Measured || reference.sum <= 0) continue;
        for (ComparisonCell* cell : measured) cell->ratio = cell->sum / reference.sum;
    }
    // Compares each row with the baseline's row within the same column. The baseline's own row is
    // left out, so its againstBaseline stays empty.
    const auto base = rowOf.find(baseline);
    if (base != rowOf.end())
        for (size_t row = 0; row < comparison.cells.size(); ++row)
            for (size_t column = 0; column < runs.size(); ++column)
                if (row != base->second)
                    comparison.cells[row][column].againstBaseline = DifferenceOf(
                        comparison.cells[base->second][column], comparison.cells[row][column]);
    // Has to wait until the columns are filled, as baselineRun may lie to the right of the column
    // tested. An index past the last run gives no differences instead of an out-of-range access.
    if (baselineRun < runs.size())
        for (auto& row : comparison.cells)
            for (size_t column = 0; column < row.size(); ++column)
                if (column != baselineRun)
                    row[column].difference = DifferenceOf(row[baselineRun], row[column]);
    return comparison;
}

}  // namespace ostrel

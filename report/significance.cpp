// SPDX-License-Identifier: Apache-2.0
#include "report/significance.h"

#include <algorithm>
#include <cmath>

#include "report/statistics.h"

namespace ostrel::report {

namespace {

constexpr size_t kExactLimit = 8;
// Beyond these the exact table would take long; the normal approximation is close there.
constexpr size_t kExactOtherLimit = 1000;
// Up to this many pairwise ratios are listed; beyond it their order statistics are found
// by counting, so that no input can make the interval take much memory.
constexpr size_t kListedPairs = 1'000'000;
constexpr double kHalfAlpha = 0.025;
constexpr double kNormalQuantile975 = 1.959963984540054;

struct Ranked {
    double rankSumX = 0;
    double tieTerm = 0;  // sum of t^3 - t over the groups of t equal values
    bool tied = false;
};

Ranked Rank(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<std::pair<double, bool>> all;  // value, from x
    for (double value : x) all.emplace_back(value, true);
    for (double value : y) all.emplace_back(value, false);
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    Ranked ranked;
    for (size_t first = 0; first < all.size();) {
        size_t last = first;
        while (last + 1 < all.size() && all[last + 1].first == all[first].first) ++last;
        const double t = static_cast<double>(last - first + 1);
        const double rank = static_cast<double>(first + last) / 2 + 1;  // the group's mean rank
        for (size_t i = first; i <= last; ++i)
            if (all[i].second) ranked.rankSumX += rank;
        ranked.tieTerm += t * t * t - t;
        ranked.tied = ranked.tied || t > 1;
        first = last + 1;
    }
    return ranked;
}

// The distribution of U for samples of m and n values without ties: P(U <= u) for
// u = 0 .. m n. Counts by the largest value: it is one of the m, above all n others,
// or one of the n.
std::vector<long double> ExactCumulative(size_t m, size_t n) {
    if (m > n) std::swap(m, n);
    const size_t top = m * n;
    // counts[j][u]: orders of j values of the first kind and k of the second with U = u.
    std::vector<std::vector<long double>> previous(m + 1, std::vector<long double>(top + 1, 0));
    for (auto& row : previous) row[0] = 1;  // k = 0
    auto current = previous;
    for (size_t k = 1; k <= n; ++k) {
        for (size_t j = 1; j <= m; ++j)
            for (size_t u = 0; u <= j * k; ++u)
                current[j][u] = (u >= k ? current[j - 1][u - k] : 0) + previous[j][u];
        std::swap(previous, current);
    }
    const std::vector<long double>& counts = previous[m];
    long double total = 0;
    for (long double count : counts) total += count;
    std::vector<long double> cumulative(top + 1);
    long double running = 0;
    for (size_t u = 0; u <= top; ++u) cumulative[u] = (running += counts[u]) / total;
    return cumulative;
}

bool UsesExact(const std::vector<double>& x, const std::vector<double>& y, bool tied) {
    return std::min(x.size(), y.size()) <= kExactLimit &&
           std::max(x.size(), y.size()) <= kExactOtherLimit && !tied;
}

// How many differences b - a (a of x, b of y, both ascending) are at most t.
size_t CountAtMost(const std::vector<double>& x, const std::vector<double>& y, double t) {
    size_t count = 0;
    size_t first = 0;  // the first a with a >= b - t; it only moves up as b grows
    for (double b : y) {
        while (first < x.size() && x[first] < b - t) ++first;
        count += x.size() - first;
    }
    return count;
}

// The k-th smallest (from 1) of the differences b - a of two ascending samples.
double KthDifference(const std::vector<double>& x, const std::vector<double>& y, size_t k) {
    if (x.size() * y.size() <= kListedPairs) {
        std::vector<double> differences;
        differences.reserve(x.size() * y.size());
        for (double a : x)
            for (double b : y) differences.push_back(b - a);
        std::nth_element(differences.begin(), differences.begin() + static_cast<long>(k - 1),
                         differences.end());
        return differences[k - 1];
    }
    double low = y.front() - x.back();   // count 1 or more
    double high = y.back() - x.front();  // count all
    if (CountAtMost(x, y, low) >= k) return low;
    for (int i = 0; i < 200 && high - low > 1e-15 * std::max(1.0, std::abs(high)); ++i) {
        const double middle = low + (high - low) / 2;
        (CountAtMost(x, y, middle) >= k ? high : low) = middle;
    }
    return high;
}

double NormalUpperTail(double z) {
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

// The standard deviation of U under no difference, corrected for ties.
double USpread(double m, double n, double tieTerm) {
    const double total = m + n;
    return std::sqrt(m * n / 12 * ((total + 1) - tieTerm / (total * (total - 1))));
}

}  // namespace

UTest MannWhitneyU(const std::vector<double>& x, const std::vector<double>& y) {
    const auto m = static_cast<double>(x.size());
    const auto n = static_cast<double>(y.size());
    const Ranked ranked = Rank(x, y);
    UTest test;
    test.u = ranked.rankSumX - m * (m + 1) / 2;
    const double larger = std::max(test.u, m * n - test.u);
    test.exact = UsesExact(x, y, ranked.tied);
    double upperTail = 0;  // P(U >= larger)
    if (test.exact) {
        const auto cumulative = ExactCumulative(x.size(), y.size());
        const auto u = static_cast<size_t>(larger);
        upperTail = static_cast<double>(u == 0 ? 1 : 1 - cumulative[u - 1]);
    } else {
        const double spread = USpread(m, n, ranked.tieTerm);
        // All values equal: no evidence of any difference.
        upperTail = spread > 0 ? NormalUpperTail((larger - m * n / 2 - 0.5) / spread) : 1;
    }
    test.pValue = std::clamp(2 * upperTail, 0.0, 1.0);
    return test;
}

RatioInterval RatioOfMedians(const std::vector<double>& x, const std::vector<double>& y) {
    RatioInterval interval;
    const double base = Median(x);
    interval.ratio = base > 0 ? Median(y) / base : 0;
    const auto positive = [](const std::vector<double>& values) {
        return !values.empty() && std::all_of(values.begin(), values.end(),
                                              [](double v) { return std::isfinite(v) && v > 0; });
    };
    if (!positive(x) || !positive(y)) return interval;

    std::vector<double> logX, logY;
    for (double a : x) logX.push_back(std::log(a));
    for (double b : y) logY.push_back(std::log(b));
    std::sort(logX.begin(), logX.end());
    std::sort(logY.begin(), logY.end());
    const size_t pairs = x.size() * y.size();

    // k: how many of the smallest and of the largest differences lie outside.
    const Ranked ranked = Rank(x, y);
    size_t k = 0;
    if (UsesExact(x, y, ranked.tied)) {
        const auto cumulative = ExactCumulative(x.size(), y.size());
        while (k < cumulative.size() && cumulative[k] <= kHalfAlpha) ++k;
    } else {
        const double spread =
            USpread(static_cast<double>(x.size()), static_cast<double>(y.size()), ranked.tieTerm);
        // The smallest k whose shifts the continuity-corrected test does not reject.
        const double reach = static_cast<double>(pairs) / 2 - 0.5 - kNormalQuantile975 * spread;
        k = reach >= 0 ? static_cast<size_t>(std::floor(reach)) + 1 : 0;
    }
    if (k == 0 || 2 * k > pairs) return interval;
    interval.low = std::exp(KthDifference(logX, logY, k));
    interval.high = std::exp(KthDifference(logX, logY, pairs + 1 - k));
    return interval;
}

}  // namespace ostrel::report

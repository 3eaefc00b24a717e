// SPDX-License-Identifier: Apache-2.0
#pragma once
// The aggregates Google Benchmark reports over repetitions.
#include <string>
#include <vector>

namespace ostrel::report {

struct Aggregate {
    std::string name;  // "mean", "median", "stddev", "cv"
    double (*of)(const std::vector<double>& values);
};

double Mean(const std::vector<double>& values);
double Median(const std::vector<double>& values);
// The sample standard deviation (n - 1); 0 for fewer than two values.
double StandardDeviation(const std::vector<double>& values);
// Standard deviation / mean; 0 when the mean is 0.
double CoefficientOfVariation(const std::vector<double>& values);

// In Google Benchmark's order.
inline const Aggregate kAggregates[] = {{"mean", Mean},
                                        {"median", Median},
                                        {"stddev", StandardDeviation},
                                        {"cv", CoefficientOfVariation}};

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The block sizes of sub-benchmarks 1 to 4, written out.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::test {

// Expected block sizes in the order the sweeps measure them, written as literals so that the tests
// do not repeat the code's arithmetic. These 49 grow by a factor of about 1.35, rounded to whole
// bytes: 100, 135, 182. Summed turns such a list into the text an edit field shows.
inline const std::vector<int64_t> kSubBenchmark1Sizes = {
    2,      3,      4,      5,      7,       9,       12,      16,      22,     30,
    41,     55,     74,     100,    135,     182,     246,     332,     448,    605,
    817,    1103,   1489,   2010,   2714,    3664,    4946,    6677,    9014,   12169,
    16428,  22178,  29940,  40419,  54566,   73664,   99446,   134252,  181240, 244674,
    330310, 445919, 601991, 812688, 1097129, 1481124, 1999517, 2699348, 3644120};

// Forty sizes, each about 1.3 times the one before: 128, 166, 216.
inline const std::vector<int64_t> kSubBenchmark2Sizes = {
    128,    166,    216,    281,    365,    475,     618,     803,     1044,    1357,
    1764,   2293,   2981,   3875,   5038,   6549,    8514,    11068,   14388,   18704,
    24315,  31610,  41093,  53421,  69447,  90281,   117365,  152575,  198348,  257852,
    335208, 435770, 566501, 736451, 957386, 1244602, 1617983, 2103378, 2734391, 3554708};

// Ends at 1,999,517, the last size in the list below 2,000,000. It copies from the list above,
// which must therefore be defined first.
inline const std::vector<int64_t> kSubBenchmark3Sizes(kSubBenchmark1Sizes.begin(),
                                                      kSubBenchmark1Sizes.begin() + 47);

// Sub-benchmark 4 as (size, number of consecutive steps at that size).
inline const std::vector<std::pair<int64_t, int>> kSubBenchmark4Runs = {
    {1, 17}, {2, 21}, {3, 13}, {4, 10}, {5, 9},  {6, 6},  {7, 6},  {8, 5},
    {9, 5},  {10, 4}, {11, 3}, {12, 4}, {13, 3}, {14, 3}, {15, 2}, {16, 3},
    {17, 2}, {18, 3}, {19, 2}, {20, 2}, {21, 2}, {22, 2}, {23, 1}, {24, 2},
    {25, 2}, {26, 1}, {27, 2}, {28, 1}, {29, 2}, {30, 1}, {31, 1}, {32, 1}};

// Expands the runs to 141 steps: 17 ones, then 21 twos, and so on up to a single 32.
inline std::vector<int64_t> SubBenchmark4Steps() {
    std::vector<int64_t> steps;
    for (const auto& [size, count] : kSubBenchmark4Runs) steps.insert(steps.end(), count, size);
    return steps;
}

// "2;3;4;" as SummedArraySizeEdit and SummedNoOfMBytesPerSecEdit write it.
inline std::string Summed(const std::vector<int64_t>& values) {
    // The last value gets a semicolon too, and an empty list gives an empty text.
    std::string text;
    for (int64_t value : values) text += std::to_string(value) + ";";
    return text;
}

}  // namespace ostrel::test

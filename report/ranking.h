// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which candidate is best over many mixes: majority judgment, where each mix grades
// the candidates by their figure relative to the others' and the median grade
// decides, beside the geometric mean of the figures.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// One figure (larger is better) of a candidate under one judge (a mix, or a
// sub-benchmark) at one level, from one sample: figures measured together (a
// repetition of a file, a block of a log).
struct RankFigure {
    std::string level;
    std::string judge;
    std::string candidate;
    size_t sample = 0;
    double value = 0;
};

struct RankFailure {
    std::string level;
    std::string candidate;
};

// The grades, worst first; a judge's figure normalised to [0, 1] across the
// candidates falls into one of six equal bands.
inline constexpr std::string_view kGradeNames[] = {"Reject",    "Poor", "Acceptable",
                                                    "Good",      "Very good", "Excellent"};
inline constexpr int kGrades = 6;

// A figure between the worst (0) and the best (1) of the candidates; 1 when all are equal.
double Normalised(double value, double worst, double best);
int GradeOf(double normalised);

// The grades' majority value: the lower median taken out again and again, so that
// two candidates compare by their median grade and, while equal, by the next one.
std::vector<int> MajorityValue(std::vector<int> grades);

// The 95 % distribution-free interval of the median of values (order statistics);
// the whole range where too few values allow no such interval. Values non-empty.
std::pair<double, double> MedianInterval(std::vector<double> values);

struct RankedCandidate {
    std::string name;
    std::vector<int> grades;  // per judge, in the ranking's judge order
    int medianGrade = 0;      // the lower median
    std::vector<int> majorityValue;
    int majorityRank = 0;  // 1 the best; equal majority values share a rank
    double geometricMean = 0;  // of the figures (each the median over the samples)
    int geometricRank = 0;
    size_t samples = 0;  // those that hold every judge's figure of the candidate
    std::optional<std::pair<double, double>> interval;  // of the samples' geometric means, from 2
    bool tiedWithNextByMajority = false;  // its interval overlaps the next one's in that order
    bool tiedWithNextByGeometric = false;
};

struct Ranking {
    std::string level;  // "Overall" for all levels together
    std::vector<std::string> judges;     // "L1 MemmoveGoogleA" overall
    std::vector<std::string> leftOut;    // judges not measured for every ranked candidate
    std::vector<RankedCandidate> candidates;  // in majority-judgment order
    std::vector<std::string> failed;
    bool ordersDiffer = false;
};

// A ranking per level in the order met, then the overall one when there are several
// levels (over the candidates ranked at every level, each level's judges together).
std::vector<Ranking> RankCandidates(const std::vector<RankFigure>& figures,
                                    const std::vector<RankFailure>& failures);

}  // namespace ostrel

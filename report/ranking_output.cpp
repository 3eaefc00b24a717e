// SPDX-License-Identifier: Apache-2.0
#include "report/ranking_output.h"

#include <nlohmann/json.hpp>

#include "platform/escaped_text.h"
#include "report/csv_field.h"
#include "report/number_text.h"
#include "report/rank_figures.h"
#include "report/text_table.h"

namespace ostrel {

namespace {

using Json = nlohmann::ordered_json;

// The last two digits are tested first, because 11, 12 and 13 take "th" although they end in 1, 2
// and 3: 21 gives "21st", 111 gives "111th".
std::string Ordinal(int rank) {
    const int tens = rank % 100, ones = rank % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : ones == 1              ? "st"
                         : ones == 2              ? "nd"
                         : ones == 3              ? "rd"
                                                  : "th";
    return std::to_string(rank) + suffix;
}

// One count per grade, worst first, with zeros kept so that each output can show all six. The
// grades must lie from 0 to 5, as GradeOf yields them, since they index the vector directly.
std::vector<int> GradeCounts(const RankedCandidate& candidate) {
    std::vector<int> counts(kGrades);
    for (const int grade : candidate.grades) ++counts[grade];
    return counts;
}

std::string GradeName(int grade) {
    return std::string(kGradeNames[grade]);
}

// Names come from the input files, so they are escaped before they reach the text output.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + EscapedText(name);
    return text;
}

std::string Heading(const Ranking& ranking) {
    const size_t judges = ranking.judges.size();
    // Matches the level name RankCandidates gives its last ranking; the two strings must change
    // together. Its judges are pairs of mix and level, hence the different noun.
    if (ranking.level == "Overall")
        return "Ranking over all levels by majority judgment over " + std::to_string(judges) +
               (judges == 1 ? " mix and level" : " mixes and levels");
    // At this level the judges are sub-benchmarks rather than mixes, so the heading names them so.
    const bool benchmark = ranking.level == kBenchmarkLevel;
    return "Ranking at " + EscapedText(ranking.level) + " by majority judgment over " +
           std::to_string(judges) +
           (benchmark ? (judges == 1 ? " sub-benchmark" : " sub-benchmarks")
                      : (judges == 1 ? " mix" : " mixes"));
}

// The dash stands for a candidate with fewer than two complete samples. The CSV leaves two fields
// empty for the same case and the JSON writes null.
std::string IntervalText(const RankedCandidate& candidate) {
    if (!candidate.interval) return "-";
    return "[" + FixedDecimals(candidate.interval->first, 0) + ", " +
           FixedDecimals(candidate.interval->second, 0) + "]";
}

// Builds the block for one ranking: heading, table, whether the two orders agree, then the
// candidates and judges that were set aside. The rows follow the majority order in which RankTable
// returned the candidates.
std::vector<std::string> RankingLines(const Ranking& ranking) {
    std::vector<std::string> lines{Heading(ranking)};
    std::string counts = "Grades";
    // Takes the first letter of each grade name, best first, which gives "Grades E/V/G/A/P/R". Two
    // grades starting with the same letter would be indistinguishable here.
    for (int grade = kGrades - 1; grade >= 0; --grade)
        counts += (grade == kGrades - 1 ? " " : "/") + std::string(kGradeNames[grade].substr(0, 1));
    std::vector<std::vector<std::string>> table{{"Rank", "Candidate", "Median grade", counts,
                                                 "Geometric mean", "Interval", "Rank"}};
    for (const RankedCandidate& candidate : ranking.candidates) {
        std::string grades;
        const std::vector<int> tally = GradeCounts(candidate);
        // Runs in the same direction as the heading, so the positions match: two Excellent and one
        // Good give "2/0/1/0/0/0".
        for (int grade = kGrades - 1; grade >= 0; --grade)
            grades += (grade == kGrades - 1 ? "" : "/") + std::to_string(tally[grade]);
        // The equals sign after the first rank refers to the row below. After the last rank it
        // refers to the next candidate by geometric mean, who may stand in another row.
        table.push_back({std::to_string(candidate.majorityRank) +
                             (candidate.tiedWithNextByMajority ? "=" : ""),
                         EscapedText(candidate.name), GradeName(candidate.medianGrade), grades,
                         FixedDecimals(candidate.geometricMean, 0), IntervalText(candidate),
                         std::to_string(candidate.geometricRank) +
                             (candidate.tiedWithNextByGeometric ? "=" : "")});
    }
    for (std::string& line : TextTable(table, {.firstGap = 2, .gap = 2})) lines.push_back(line);
    // RankTable returns no candidates when all failed or when no judge measured everyone left; the
    // table above then has only its header.
    if (ranking.candidates.empty()) lines.push_back("No candidate has a figure of every judge.");
    // An empty ranking has no differing orders either, so the other branch checks for candidates
    // before it claims that both agree.
    if (ranking.ordersDiffer) {
        lines.push_back("The orders differ:");
        for (const RankedCandidate& candidate : ranking.candidates)
            if (candidate.majorityRank != candidate.geometricRank)
                lines.push_back("  " + EscapedText(candidate.name) + ": " +
                                Ordinal(candidate.majorityRank) + " by majority judgment, " +
                                Ordinal(candidate.geometricRank) + " by the geometric mean");
    } else if (!ranking.candidates.empty()) {
        lines.push_back("Both orders agree.");
    }
    // These two lines also appear for a ranking without candidates, where they show what was set
    // aside.
    if (!ranking.failed.empty()) lines.push_back("Failed, not ranked: " + Joined(ranking.failed) + ".");
    if (!ranking.leftOut.empty())
        lines.push_back("Left out, not measured for every candidate: " + Joined(ranking.leftOut) + ".");
    return lines;
}

// The null pointer converts to a JSON null, so the key is present whether or not there is an
// interval.
Json IntervalJson(const RankedCandidate& candidate) {
    if (!candidate.interval) return nullptr;
    return Json::array({candidate.interval->first, candidate.interval->second});
}

}  // namespace

// Puts an empty line after each ranking and the explanation once at the end, even when there are
// no rankings.
std::vector<std::string> RankingTextLines(const std::vector<Ranking>& rankings) {
    std::vector<std::string> lines;
    for (const Ranking& ranking : rankings) {
        for (std::string& line : RankingLines(ranking)) lines.push_back(std::move(line));
        lines.emplace_back();
    }
    // The numbers in this text are fixed: six bands follows kGrades, and nine runs is the smallest
    // count at which MedianInterval drops the extreme values. Changing either rule means changing
    // these lines.
    lines.push_back("Each judge (a mix at a level, or a sub-benchmark) grades the candidates by");
    lines.push_back("their figure between the worst (0) and the best (1) of them, in six equal");
    lines.push_back("bands from Reject to Excellent; the median grade ranks them, and while it is");
    lines.push_back("equal the next median once it is taken out. Geometric mean: of the figures");
    lines.push_back("(MB/s; the weighted results for sub-benchmarks), each the median over the");
    lines.push_back("runs. Interval: of the runs' geometric means, 95 % for their median (from");
    lines.push_back("nine runs; with fewer, their whole range); = it overlaps the next one's: tied.");
    return lines;
}

// One header and one row per ranked candidate. The header and the rows are built separately, so a
// column added to one must be added at the same place in the other. Failed candidates and left-out
// judges have no rows.
std::vector<std::string> RankingCsvLines(const std::vector<Ranking>& rankings) {
    std::string header = "level,rank,tied_with_next,candidate,median_grade";
    for (int grade = kGrades - 1; grade >= 0; --grade) {
        std::string name(kGradeNames[grade]);
        // Makes column names from the grade names: "Very good" becomes "very_good".
        for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::tolower(c));
        header += "," + name;
    }
    header += ",geometric_mean,interval_low,interval_high,runs,geometric_rank,"
              "geometric_tied_with_next,judges";
    std::vector<std::string> lines{header};
    for (const Ranking& ranking : rankings)
        for (const RankedCandidate& candidate : ranking.candidates) {
            std::string line = CsvField(ranking.level) + "," + std::to_string(candidate.majorityRank) +
                               "," + (candidate.tiedWithNextByMajority ? "true" : "false") + "," +
                               CsvField(candidate.name) + "," + CsvField(GradeName(candidate.medianGrade));
            const std::vector<int> tally = GradeCounts(candidate);
            // The same descending loop as in the header, so each count lands under its grade.
            for (int grade = kGrades - 1; grade >= 0; --grade)
                line += "," + std::to_string(tally[grade]);
            // A missing interval still writes both commas, which keeps the later columns in place.
            line += "," + ShortestText(candidate.geometricMean) + "," +
                    (candidate.interval ? ShortestText(candidate.interval->first) : "") + "," +
                    (candidate.interval ? ShortestText(candidate.interval->second) : "") + "," +
                    std::to_string(candidate.samples) + "," +
                    std::to_string(candidate.geometricRank) + "," +
                    (candidate.tiedWithNextByGeometric ? "true" : "false") + "," +
                    std::to_string(ranking.judges.size());
            lines.push_back(line);
        }
    return lines;
}

// Carries more than the CSV: the failed candidates, the left-out judges and the full majority
// value. A ranking without candidates still appears, with an empty array. Names go in unescaped,
// as the JSON library does its own quoting.
std::string RankingJsonText(const std::vector<Ranking>& rankings) {
    Json all = Json::array();
    for (const Ranking& ranking : rankings) {
        Json candidates = Json::array();
        for (const RankedCandidate& candidate : ranking.candidates) {
            Json grades = Json::object();
            const std::vector<int> tally = GradeCounts(candidate);
            // The ordered JSON type keeps insertion order, so the grades are written from
            // Excellent down to Reject rather than alphabetically.
            for (int grade = kGrades - 1; grade >= 0; --grade)
                grades[GradeName(grade)] = tally[grade];
            Json majorityValue = Json::array();
            // Grades appear by name, in the order they were taken out, so the first equals the
            // median grade.
            for (const int grade : candidate.majorityValue) majorityValue.push_back(GradeName(grade));
            candidates.push_back({{"name", candidate.name},
                                  {"majority_rank", candidate.majorityRank},
                                  {"tied_with_next", candidate.tiedWithNextByMajority},
                                  {"median_grade", GradeName(candidate.medianGrade)},
                                  {"majority_value", majorityValue},
                                  {"grades", grades},
                                  {"geometric_mean", candidate.geometricMean},
                                  {"geometric_rank", candidate.geometricRank},
                                  {"geometric_tied_with_next", candidate.tiedWithNextByGeometric},
                                  {"interval", IntervalJson(candidate)},
                                  {"runs", candidate.samples}});
        }
        all.push_back({{"level", ranking.level},
                       {"judges", ranking.judges},
                       {"left_out", ranking.leftOut},
                       {"failed", ranking.failed},
                       {"orders_differ", ranking.ordersDiffer},
                       {"candidates", candidates}});
    }
    // With the replace handler, bytes in a name that are not valid UTF-8 become the replacement
    // character; the default handler would throw and lose the whole output. Other non-ASCII text
    // is written as it is, since the false turns off ASCII escaping.
    return Json{{"rankings", all}}.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "report/html_page.h"

#include <cstdlib>

#include "report/number_text.h"
#include "report/svg_chart.h"

namespace ostrel::report {

namespace {

// Builds an HTML page as one growing string: each method appends finished markup to the body, so
// the sections appear in the order of the calls. Text is escaped on its way in, while the SVG of a
// figure goes in untouched. Context is itself made from Heading and Table. Text only wraps the
// body in the document frame and changes nothing, so it can be called at any point and more than
// once.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:24px;color:#222;max-width:1200px}"
    "h1{font-size:22px}h2{font-size:18px;margin-top:32px;border-bottom:1px solid #ccc}"
    "table{border-collapse:collapse;margin:8px 0 16px;font-size:13px}"
    "th,td{border:1px solid #ccc;padding:3px 8px}th{background:#f0f0f0;text-align:left}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "figure{margin:8px 0 16px}svg{max-width:100%;height:auto}summary{cursor:pointer;margin:4px 0}";

// "1234", "-12.5", "0.800 [0.790, 0.810] p<0.001 ~", "500 #2 1.00", "9.5 (83 %)": set
// right like numbers.
bool LooksNumeric(const std::string& text) {
    // At least one digit is needed, so a lone "-" stays text. The letter p is allowed for the
    // p-values; another letter, as in "4 KiB", makes the cell text.
    return !text.empty() && text.find_first_of("0123456789") != std::string::npos &&
           text.find_first_not_of("0123456789.,-+#[]()%~p<= ") == std::string::npos;
}

}  // namespace

HtmlPage::HtmlPage(std::string title) : title_(std::move(title)) {}

void HtmlPage::Heading(const std::string& text) {
    body_ += "<h2>" + HtmlEscaped(text) + "</h2>\n";
}

void HtmlPage::Paragraph(const std::string& text) {
    body_ += "<p>" + HtmlEscaped(text) + "</p>\n";
}

void HtmlPage::Table(const std::vector<std::vector<std::string>>& rows, const std::string& folded) {
    // Returns before anything is written, as rows[0] is read below and a folded table would
    // otherwise leave an empty details element.
    if (rows.empty()) return;
    if (!folded.empty()) body_ += "<details>\n<summary>" + HtmlEscaped(folded) + "</summary>\n";
    body_ += "<table>\n<thead><tr>";
    // The header row alone decides the headings; rows of another length are written with just the
    // cells they have.
    for (const std::string& cell : rows[0]) body_ += "<th>" + HtmlEscaped(cell) + "</th>";
    body_ += "</tr></thead>\n<tbody>\n";
    for (size_t r = 1; r < rows.size(); ++r) {
        body_ += "<tr>";
        // The first column holds the row's label and stays left even when it is a number, such as
        // a size.
        for (size_t c = 0; c < rows[r].size(); ++c)
            body_ += std::string(c > 0 && LooksNumeric(rows[r][c]) ? "<td class=\"n\">" : "<td>") +
                     HtmlEscaped(rows[r][c]) + "</td>";
        body_ += "</tr>\n";
    }
    body_ += "</tbody>\n</table>\n";
    // Must test the same condition as the opening above, or the details element would be left
    // unbalanced.
    if (!folded.empty()) body_ += "</details>\n";
}

void HtmlPage::Figure(const std::string& svg) {
    // Not escaped, or the browser would show the markup as text. The caller must hand over
    // well-formed SVG whose own texts are already escaped.
    body_ += "<figure>\n" + svg + "\n</figure>\n";
}

void HtmlPage::Context(const RunContext& context) {
    Heading("Machine and program");
    std::string caches;
    // Gives a list such as "L1 Data 32 KiB, L2 Unified 1024 KiB". The division drops a part of a
    // KiB, and without caches the cell stays empty.
    for (const CacheLevel& cache : context.caches)
        caches += (caches.empty() ? "" : ", ") + std::string("L") + std::to_string(cache.level) + " " +
                  cache.type + " " + std::to_string(cache.sizeBytes / 1024) + " KiB";
    std::string load;
    // Two decimals each, as in "0.52, 0.48, 0.40"; an empty list leaves the cell blank.
    for (const double value : context.loadAverages)
        load += (load.empty() ? "" : ", ") + FixedDecimals(value, 2);
    Table({{"What", "Value"},
           {"Date", context.date},
           {"Host", context.hostName},
           {"Processor", context.processor},
           {"Features", context.features},
           {"Processor class", context.processorClass},
           {"Processors online", std::to_string(context.numCpus)},
           {"Clock", std::to_string(context.mhzPerCpu) + " MHz"},
           {"Frequency scaling", context.cpuScalingEnabled ? "on" : "off"},
           {"Caches", caches},
           {"Load average (1, 5, 15 min)", load},
           {"Operating system", context.os},
           {"Program", context.program + " " + context.version + " (" + context.libraryBuildType +
                           ", " + context.buildSettings + ")"}});
}

std::string HtmlPage::Text() const {
    // The title is kept raw and escaped here for both of its places. The body is already markup,
    // so escaping it again would break it.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           HtmlEscaped(title_) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" +
           HtmlEscaped(title_) + "</h1>\n" + body_ + "</body>\n</html>\n";
}

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
// A self-contained HTML page: its style inline, its charts inline SVG, no script and
// nothing fetched, so that it reads the same offline, mailed or printed.
#include <string>
#include <vector>

#include "report/run_data.h"

namespace ostrel::report {

class HtmlPage {
  public:
    explicit HtmlPage(std::string title);

    void Heading(const std::string& text);    // a section
    void Paragraph(const std::string& text);  // escaped
    // rows[0] is the header; cells that read as numbers are set right. A folded table
    // opens on a click on its summary line (no script: the browser's own details).
    void Table(const std::vector<std::vector<std::string>>& rows, const std::string& folded = "");
    void Figure(const std::string& svg);  // inline as given
    // The machine and the program a run was made with, as a table.
    void Context(const RunContext& context);

    std::string Text() const;

  private:
    std::string title_;
    std::string body_;
};

}  // namespace ostrel::report

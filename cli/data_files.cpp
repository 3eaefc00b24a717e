// SPDX-License-Identifier: Apache-2.0
#include "cli/data_files.h"

#include "cli/output_files.h"
#include "report/csv_writer.h"
#include "report/json_writer.h"
#include "report/run_html.h"

namespace ostrel {

// Writes the result files the options name, in the order JSON, CSV, HTML, leaving out each one
// whose path is empty. Each WriteOutput call stands left of the &&, so an earlier failure does not
// skip a later file, yet still makes the result false.
bool WriteDataFiles(const report::RunData& data, const HeadlessOptions& options, std::ostream& out,
                    std::ostream& err) {
    bool written = true;
    if (!options.jsonPath.empty())
        written = WriteOutput(options.jsonPath, report::JsonText(data), out, err) && written;
    if (!options.csvPath.empty())
        written = WriteOutput(options.csvPath, report::CsvText(data), out, err) && written;
    if (!options.htmlPath.empty())
        written = WriteOutput(options.htmlPath, report::RunHtml(data), out, err) && written;
    return written;
}

}  // namespace ostrel

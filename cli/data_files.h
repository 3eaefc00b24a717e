// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <ostream>

#include "cli/headless_options.h"
#include "report/run_data.h"

namespace ostrel {

// Writes the JSON, CSV and HTML files the options name ("-": on out). A file that cannot
// be written is reported on err and does not keep the other from being written;
// false then.
bool WriteDataFiles(const report::RunData& data, const HeadlessOptions& options, std::ostream& out,
                    std::ostream& err);

}  // namespace ostrel

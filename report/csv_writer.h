// SPDX-License-Identifier: Apache-2.0
#pragma once
// The run as CSV (RFC 4180, '.' as decimal separator): the benchmark table, one row
// per candidate, repetition, sub-benchmark and size, plus a row per sub-benchmark
// result and one per sum; then, after an empty line when both exist, the validation
// table. Each table starts with its header row.
#include <string>

#include "report/run_data.h"

namespace ostrel::report {

std::string CsvText(const RunData& data);

// Writes CsvText to path; a failed write leaves an old file as it was.
void WriteCsv(const RunData& data, const std::string& path);

}  // namespace ostrel::report

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The mixes shipped in the data folder's distributions/: LLVM's (llvm/), fleetbench's
// with their overlap and alignment (fleetbench/ and its summary.csv), and glibc's SPEC CPU
// 2017 table with its source and destination alignments (glibc/).
#include <string>
#include <vector>

#include "workload/mix.h"

namespace ostrel::workload {

// Every shipped mix that reads cleanly, in a fixed order (llvm/, fleetbench/, glibc/). A
// bad file is left out with its diagnostic; the others are still read.
std::vector<SizeMix> ReadShippedMixes(const std::string& dataFolder,
                                      std::vector<Diagnostic>& diagnostics);

// LLVM's nine memmove mixes and fleetbench's fleet-wide memmove mix.
const std::vector<std::string>& DefaultMixNames();

// Names a mix may have: letters, digits, '_', '-' and '.', 1 to 63 of them, and not
// "Score", which names the score's entries.
bool UsableMixName(const std::string& name);

}  // namespace ostrel::workload

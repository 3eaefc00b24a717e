// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one-line description of the processor that heads every log block.
#include <string>
#include <string_view>

#include "sysinfo/cpuid.h"
#include "sysinfo/processor_counts.h"

namespace ostrel {

// The description from CPUID answers, the processor counts and a measured
// clock, with decimalSeparator (whole, of any length) in the MHz figure. For example
// "AMD EPYC (AuthenticAMD, type 0, family 08F, model 01, stepping 2), 2994.4 MHz, 15 CPU cores, 1
// physical CPUs".
std::string DescribeCpu(const CpuidSource& cpuid, const ProcessorProbe& probe, double clockHz,
                        std::string_view decimalSeparator);

// The host processor's description in the user's locale, computed on the
// first call (the clock measurement takes about 0.75 s, the probe starts a
// thread per processor) and kept from then on. Raises OsError when the counter
// or the probe fails; the next call tries again.
std::string CpuDescriptionText();

}  // namespace ostrel

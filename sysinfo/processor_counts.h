// SPDX-License-Identifier: Apache-2.0
#pragma once
// How many logical processors, cores and packages the machine has.
#include <cstdint>
#include <vector>

#include "sysinfo/cpuid.h"

namespace ostrel {

struct ProcessorCounts {
    uint32_t LogicalCount = 0;     // the processors the machine has online
    uint32_t ThreadsPerCore = 1;   // 1 without active simultaneous multithreading; never below 1
    uint32_t CoresPerPackage = 1;  // 1 when unknown
    bool operator==(const ProcessorCounts&) const = default;
};

// What counting asks the operating system; tests replay recorded machines.
class ProcessorProbe {
  public:
    virtual ~ProcessorProbe() = default;
    // The machine's online processors, also when the process may use fewer.
    virtual uint32_t LogicalCount() const = 0;
    // The initial APIC ID (CPUID leaf 1 EBX bits 31:24) of each of the first
    // count logical processors the process may run on, each read by a thread
    // pinned to it.
    virtual std::vector<uint32_t> InitialApicIds(uint32_t count) const = 0;
};

// The machine itself: its online processors, probed by pinned threads on those
// of the process's affinity set, which must all finish within 1000 ms. Raises
// OsError when a thread cannot be started or pinned, or on the time-out.
const ProcessorProbe& HostMachine();

// Whether any of counts.LogicalCount processors has an odd initial APIC ID,
// that is, whether a second hardware thread of some core is active.
bool AnyOddApicId(const ProcessorCounts& counts, const ProcessorProbe& probe);

// Threads and cores come from the extended topology (leaf 0x1F, else 0xB)
// where the processor has it; on AMD processors without it from leaves
// 0x8000001E and 0x80000008 (family 0x17 on), else from leaf 0x80000008 alone;
// on others without it from leaves 4 and 1, whose counts are only the
// addressable ones.
ProcessorCounts CountProcessorsAmd(const CpuidSource& cpuid, const ProcessorProbe& probe);
ProcessorCounts CountProcessorsIntel(const CpuidSource& cpuid, const ProcessorProbe& probe);

}  // namespace ostrel

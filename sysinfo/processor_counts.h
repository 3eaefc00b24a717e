#pragma once
// How many logical processors, cores and packages the machine has.
#include <cstdint>
#include <vector>

#include "sysinfo/cpuid.h"

namespace ostrel {

struct ProcessorCounts {
    uint32_t LogicalCount = 0;     // the processors the operating system gives the process
    uint32_t ThreadsPerCore = 1;   // 1 without active simultaneous multithreading; never below 1
    uint32_t CoresPerPackage = 1;  // 1 when unknown
    bool operator==(const ProcessorCounts&) const = default;
};

// What counting asks the operating system; tests replay recorded machines.
class ProcessorProbe {
  public:
    virtual ~ProcessorProbe() = default;
    virtual uint32_t LogicalCount() const = 0;
    // The initial APIC ID (CPUID leaf 1 EBX bits 31:24) of each of the first
    // count logical processors, each read by a thread pinned to it.
    virtual std::vector<uint32_t> InitialApicIds(uint32_t count) const = 0;
};

// The machine itself: the processors of the process's affinity set, probed by
// pinned threads that must all finish within 1000 ms. Raises OsError when a
// thread cannot be started or pinned, or on the time-out.
const ProcessorProbe& HostMachine();

// Whether any of counts.LogicalCount processors has an odd initial APIC ID,
// that is, whether a second hardware thread of some core is active.
bool AnyOddApicId(const ProcessorCounts& counts, const ProcessorProbe& probe);

ProcessorCounts CountProcessorsAmd(const CpuidSource& cpuid, const ProcessorProbe& probe);
ProcessorCounts CountProcessorsIntel(const CpuidSource& cpuid, const ProcessorProbe& probe);

}  // namespace ostrel

#include "sysinfo/processor_counts.h"

#include <algorithm>
#include <chrono>

#include "platform/pinned_threads.h"
#include "platform/processors.h"

namespace ostrel {

namespace {

constexpr std::chrono::milliseconds kProbeTimeout{1000};
constexpr uint32_t kMultiThreadingBit = 1u << 28;  // leaf 1 EDX

uint32_t InitialApicId() {
    return ExecCpuid(1).ebx >> 24;
}

class SystemMachine final : public ProcessorProbe {
  public:
    uint32_t LogicalCount() const override {
        return static_cast<uint32_t>(AllowedProcessors().size());
    }
    std::vector<uint32_t> InitialApicIds(uint32_t count) const override {
        std::vector<int> processors = AllowedProcessors();
        processors.resize(std::min<size_t>(count, processors.size()));
        return RunPinnedThreads(processors, InitialApicId, kProbeTimeout);
    }
};

uint32_t LogicalPerPackage(const CpuidRegs& leaf1) {
    return (leaf1.ebx >> 16) & 0xFF;
}

// A second thread only counts when some processor really is one.
uint32_t ConfirmedThreadsPerCore(uint32_t threads, const ProcessorCounts& counts,
                                 const ProcessorProbe& probe) {
    if (threads < 1) return 1;
    if (threads > 1 && !AnyOddApicId(counts, probe)) return 1;
    return threads;
}

}  // namespace

const ProcessorProbe& HostMachine() {
    static const SystemMachine machine;
    return machine;
}

bool AnyOddApicId(const ProcessorCounts& counts, const ProcessorProbe& probe) {
    const std::vector<uint32_t> ids = probe.InitialApicIds(counts.LogicalCount);
    return std::any_of(ids.begin(), ids.end(), [](uint32_t id) { return id % 2 == 1; });
}

ProcessorCounts CountProcessorsAmd(const CpuidSource& cpuid, const ProcessorProbe& probe) {
    ProcessorCounts counts;
    counts.LogicalCount = probe.LogicalCount();
    if (cpuid.Query(0, 0).eax < 1) return counts;
    const CpuidRegs leaf1 = cpuid.Query(1, 0);
    if ((leaf1.edx & kMultiThreadingBit) == 0) return counts;
    const uint32_t perPackage = LogicalPerPackage(leaf1);
    if (perPackage < 1) return counts;
    if (cpuid.Query(0x80000000, 0).eax < 0x80000008) return counts;
    counts.CoresPerPackage = (cpuid.Query(0x80000008, 0).ecx & 0xFF) + 1;
    counts.ThreadsPerCore =
        ConfirmedThreadsPerCore(perPackage / counts.CoresPerPackage, counts, probe);
    return counts;
}

ProcessorCounts CountProcessorsIntel(const CpuidSource& cpuid, const ProcessorProbe& probe) {
    ProcessorCounts counts;
    counts.LogicalCount = probe.LogicalCount();
    const uint32_t highestLeaf = cpuid.Query(0, 0).eax;
    if (highestLeaf >= 4) counts.CoresPerPackage = (cpuid.Query(4, 0).eax >> 26) + 1;
    if (highestLeaf >= 1) {
        const CpuidRegs leaf1 = cpuid.Query(1, 0);
        if ((leaf1.edx & kMultiThreadingBit) != 0)
            counts.ThreadsPerCore = ConfirmedThreadsPerCore(
                LogicalPerPackage(leaf1) / counts.CoresPerPackage, counts, probe);
    }
    return counts;
}

}  // namespace ostrel

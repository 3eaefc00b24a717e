// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/processor_counts.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/pinned_threads.h"
#include "platform/processors.h"

namespace ostrel {

namespace {

// Against a processor that never runs its thread, not a measure: on a busy machine the
// threads may wait a while for their processors, and the description must not fail then.
constexpr std::chrono::milliseconds kProbeTimeout{30'000};
constexpr uint32_t kMultiThreadingBit = 1u << 28;      // leaf 1 EDX
constexpr uint32_t kTopologyExtensionsBit = 1u << 22;  // leaf 0x80000001 ECX
constexpr uint32_t kFirstZenFamily = 0x17;
// Level types of the extended topology leaves.
constexpr uint32_t kInvalidLevel = 0, kThreadLevel = 1;
constexpr uint32_t kMostLevels = 8;  // 0x1F knows six types; a guard against a looping answer

uint32_t InitialApicId() {
    // CPUID answers for the processor the calling thread runs on, so the result only means
    // something on a pinned thread.
    return ExecCpuid(1).ebx >> 24;
}

class SystemMachine final : public ProcessorProbe {
  public:
    uint32_t LogicalCount() const override { return static_cast<uint32_t>(OnlineProcessorCount()); }
    std::vector<uint32_t> InitialApicIds(uint32_t count) const override {
        std::vector<int> processors = AllowedProcessors();
        // The minimum keeps resize from growing the list with zeros, which would name processor 0
        // again; a small affinity set gives fewer IDs than count.
        processors.resize(std::min<size_t>(count, processors.size()));
        return RunPinnedThreads(processors, InitialApicId, kProbeTimeout);
    }
};

uint32_t LogicalPerPackage(const CpuidRegs& leaf1) {
    return (leaf1.ebx >> 16) & 0xFF;
}

// What a topology leaf tells about one package.
struct Topology {
    uint32_t threadsPerCore = 1;
    // Zero means that the leaf gave no valid level.
    uint32_t logicalPerPackage = 0;
};

// The levels of leaf 0x1F, or else 0xB, up to the first invalid one: the
// thread level counts the threads of a core, the last level those of a package.
std::optional<Topology> ExtendedTopology(const CpuidSource& cpuid, uint32_t highestLeaf) {
    // Leaf 0x1F is preferred; when it is beyond the highest leaf or yields no level, 0xB gets its
    // turn with a fresh Topology.
    for (const uint32_t leaf : {0x1Fu, 0xBu}) {
        if (highestLeaf < leaf) continue;
        Topology topology;
        for (uint32_t level = 0; level < kMostLevels; ++level) {
            const CpuidRegs regs = cpuid.Query(leaf, level);
            const uint32_t type = (regs.ecx >> 8) & 0xFF;
            const uint32_t logical = regs.ebx & 0xFFFF;
            if (type == kInvalidLevel || logical == 0) break;
            if (type == kThreadLevel) topology.threadsPerCore = logical;
            // Overwritten at each level, so the outermost one remains. A thread level of 2
            // followed by a core level of 16 ends as 2 threads per core and 16 per package, hence
            // 8 cores.
            topology.logicalPerPackage = logical;
        }
        if (topology.logicalPerPackage > 0) return topology;
    }
    return std::nullopt;
}

// From family 0x17 on, leaf 0x8000001E gives the threads of a core and leaf
// 0x80000008 the threads of a package.
std::optional<Topology> AmdTopology(const CpuidSource& cpuid, const CpuidRegs& leaf1) {
    const uint32_t baseFamily = (leaf1.eax >> 8) & 0xF;
    // The extended family is added only when the base family is at its maximum of 15: 0xF + 0x8 =
    // 0x17.
    const uint32_t family = baseFamily == 15 ? baseFamily + ((leaf1.eax >> 20) & 0xFF) : baseFamily;
    if (family < kFirstZenFamily) return std::nullopt;
    // The highest extended leaf has to be known before 0x8000001E is read, since a leaf out of
    // range gives no meaningful answer.
    if (cpuid.Query(0x80000000, 0).eax < 0x8000001E) return std::nullopt;
    if ((cpuid.Query(0x80000001, 0).ecx & kTopologyExtensionsBit) == 0) return std::nullopt;
    // Both fields hold one less than the number meant: a thread field of 1 stands for 2 threads.
    // The added 1 also keeps threadsPerCore from being zero when FromTopology divides by it.
    return Topology{((cpuid.Query(0x8000001E, 0).ebx >> 8) & 0xFF) + 1,
                    (cpuid.Query(0x80000008, 0).ecx & 0xFF) + 1};
}

// A second thread only counts when some processor really is one.
uint32_t ConfirmedThreadsPerCore(uint32_t threads, const ProcessorCounts& counts,
                                 const ProcessorProbe& probe) {
    if (threads < 1) return 1;
    // The probe runs only for a claim above 1, so a machine without multithreading starts no
    // pinned threads.
    if (threads > 1 && !AnyOddApicId(counts, probe)) return 1;
    return threads;
}

ProcessorCounts FromTopology(const Topology& topology, ProcessorCounts counts,
                             const ProcessorProbe& probe) {
    // The maximum keeps the result at 1 where the division gives 0, with more threads per core
    // than logical processors in the package.
    counts.CoresPerPackage = std::max(1u, topology.logicalPerPackage / topology.threadsPerCore);
    counts.ThreadsPerCore = ConfirmedThreadsPerCore(topology.threadsPerCore, counts, probe);
    return counts;
}

}  // namespace

const ProcessorProbe& HostMachine() {
    static const SystemMachine machine;
    return machine;
}

bool AnyOddApicId(const ProcessorCounts& counts, const ProcessorProbe& probe) {
    const std::vector<uint32_t> ids = probe.InitialApicIds(counts.LogicalCount);
    // The threads of a two-way core differ in the lowest bit of their APIC IDs, so with second
    // threads switched off only even IDs appear.
    return std::any_of(ids.begin(), ids.end(), [](uint32_t id) { return id % 2 == 1; });
}

ProcessorCounts CountProcessorsAmd(const CpuidSource& cpuid, const ProcessorProbe& probe) {
    ProcessorCounts counts;
    counts.LogicalCount = probe.LogicalCount();
    const uint32_t highestLeaf = cpuid.Query(0, 0).eax;
    if (const auto topology = ExtendedTopology(cpuid, highestLeaf))
        return FromTopology(*topology, counts, probe);
    if (highestLeaf < 1) return counts;
    const CpuidRegs leaf1 = cpuid.Query(1, 0);
    if (const auto topology = AmdTopology(cpuid, leaf1))
        return FromTopology(*topology, counts, probe);
    if ((leaf1.edx & kMultiThreadingBit) == 0) return counts;
    const uint32_t perPackage = LogicalPerPackage(leaf1);
    if (perPackage < 1) return counts;
    if (cpuid.Query(0x80000000, 0).eax < 0x80000008) return counts;
    // The same field that AmdTopology reads as threads is taken as cores here, for processors that
    // did not qualify there.
    counts.CoresPerPackage = (cpuid.Query(0x80000008, 0).ecx & 0xFF) + 1;
    // With 4 logical processors and 2 cores this asks about 2 threads. A quotient of 0 becomes 1
    // in ConfirmedThreadsPerCore.
    counts.ThreadsPerCore =
        ConfirmedThreadsPerCore(perPackage / counts.CoresPerPackage, counts, probe);
    return counts;
}

ProcessorCounts CountProcessorsIntel(const CpuidSource& cpuid, const ProcessorProbe& probe) {
    ProcessorCounts counts;
    counts.LogicalCount = probe.LogicalCount();
    const uint32_t highestLeaf = cpuid.Query(0, 0).eax;
    if (const auto topology = ExtendedTopology(cpuid, highestLeaf))
        return FromTopology(*topology, counts, probe);
    // Bits 31:26 hold the core count less one. This has to be set before the division below, which
    // takes the threads per core from it.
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

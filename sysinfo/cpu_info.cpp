// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/cpu_info.h"

#include "platform/fault_trap.h"

namespace ostrel {

namespace {

// Reads the processor's vendor, signature, features and cache sizes from CPUID into one record and
// picks a target from it. The stages run in a fixed order, since later ones depend on the vendor,
// family and signature found by earlier ones, and each is held back when the processor does not
// report its leaf. The host's record and target are kept in variables here: identify first, then
// classify, and do both before other code reads them, as until then they hold their defaults.
CpuInfo hostCpu;
CpuTarget hostTarget = CpuTarget::RTLReplacement;

constexpr uint32_t kExtendedBase = 0x80000000;

// Takes count bits from bit low upwards: Bits(0x00100F22, 8, 4) is 0xF. count must stay below 32,
// as a shift by the full width is undefined.
constexpr uint32_t Bits(uint32_t value, unsigned low, unsigned count) {
    return (value >> low) & ((1u << count) - 1);
}
constexpr bool Bit(uint32_t value, unsigned bit) {
    return Bits(value, bit, 1) != 0;
}

bool IsCyrixOrNsc(CpuVendor vendor) {
    return vendor == CpuVendor::Cyrix || vendor == CpuVendor::Nsc;
}

void IdentifyVendor(const CpuidSource& source, CpuInfo& cpu) {
    const std::string text = VendorText(source.Query(0, 0));
    // The index in the table is the value of the enum, so both must keep the same order. Entry 0
    // is never compared, and a vendor text not found leaves cpu.Vendor as it was.
    for (size_t value = VendorIdTable.size() - 1; value >= 1; --value) {
        if (text == VendorIdTable[value]) {
            cpu.Vendor = static_cast<CpuVendor>(value);
            return;
        }
    }
}

struct FeatureSource {
    CpuFeature feature;
    unsigned bit;
};

// Only sets flags: a bit that is 0 leaves its feature untouched, so calls for several registers
// add up.
void SetFlags(uint32_t reg, std::initializer_list<FeatureSource> sources, CpuInfo& cpu) {
    for (const FeatureSource& source : sources)
        if (Bit(reg, source.bit)) cpu.Features.Set(source.feature);
}

void ReadSignatureAndFeatures(const CpuidSource& source, CpuInfo& cpu) {
    const CpuidRegs leaf1 = source.Query(1, 0);
    cpu.Signature = leaf1.eax;
    const uint32_t baseFamily = Bits(leaf1.eax, 8, 4);
    cpu.BaseModel = static_cast<uint8_t>(Bits(leaf1.eax, 4, 4));
    cpu.Family = static_cast<uint8_t>(baseFamily);
    cpu.Model = cpu.BaseModel;
    // The extended fields count only for base family 15. Signature 0x00100F22 has base family 15,
    // extended family 1 and extended model 0, which gives family 16, model 2. Other families keep
    // the base model in Model.
    if (baseFamily == 15) {
        cpu.Family = static_cast<uint8_t>(baseFamily + Bits(leaf1.eax, 20, 8));
        cpu.Model = static_cast<uint8_t>(cpu.BaseModel + Bits(leaf1.eax, 16, 4) * 16);
    }

    using enum CpuFeature;
    SetFlags(leaf1.edx,
             {{Fpu, 0},
              {Tsc, 4},
              {Cx8, 8},
              {Sep, 11},
              {Cmov, 15},
              {Mmx, 23},
              {Fxsr, 24},
              {Sse, 25},
              {Sse2, 26}},
             cpu);
    SetFlags(leaf1.ecx, {{Sse3, 0}, {Cx16, 13}}, cpu);
    // SEP is reported but broken up to family 6 model 3 stepping 2.
    if (cpu.Vendor == CpuVendor::Intel && (cpu.Signature & 0x0FFF3FFF) < 0x633)
        cpu.Features.Clear(Sep);
    if (cpu.Vendor == CpuVendor::Intel && Bit(leaf1.ecx, 3)) cpu.Features.Set(Monitor);
}

// The size is a pointer to a member, so that one table can fill different fields of CpuInfo.
struct DescriptorSize {
    uint8_t descriptor;
    uint16_t CpuInfo::*size;
    uint16_t kb;
};

constexpr DescriptorSize kDescriptorSizes[] = {
    {0x06, &CpuInfo::L1CodeKB, 8},  {0x08, &CpuInfo::L1CodeKB, 16}, {0x0A, &CpuInfo::L1DataKB, 8},
    {0x0C, &CpuInfo::L1DataKB, 16}, {0x22, &CpuInfo::L3KB, 512},    {0x23, &CpuInfo::L3KB, 1024},
    {0x25, &CpuInfo::L3KB, 2048},   {0x29, &CpuInfo::L3KB, 4096},   {0x2C, &CpuInfo::L1DataKB, 32},
    {0x30, &CpuInfo::L1CodeKB, 32}, {0x39, &CpuInfo::L2KB, 128},    {0x3B, &CpuInfo::L2KB, 128},
    {0x3C, &CpuInfo::L2KB, 256},    {0x41, &CpuInfo::L2KB, 128},    {0x42, &CpuInfo::L2KB, 256},
    {0x43, &CpuInfo::L2KB, 512},    {0x44, &CpuInfo::L2KB, 1024},   {0x45, &CpuInfo::L2KB, 2048},
    {0x60, &CpuInfo::L1DataKB, 16}, {0x66, &CpuInfo::L1DataKB, 8},  {0x67, &CpuInfo::L1DataKB, 16},
    {0x68, &CpuInfo::L1DataKB, 32}, {0x71, &CpuInfo::L1CodeKB, 16}, {0x72, &CpuInfo::L1CodeKB, 32},
    {0x78, &CpuInfo::L2KB, 1024},   {0x79, &CpuInfo::L2KB, 128},    {0x7A, &CpuInfo::L2KB, 256},
    {0x7B, &CpuInfo::L2KB, 512},    {0x7C, &CpuInfo::L2KB, 1024},   {0x7D, &CpuInfo::L2KB, 2048},
    {0x7F, &CpuInfo::L2KB, 512},    {0x82, &CpuInfo::L2KB, 256},    {0x83, &CpuInfo::L2KB, 512},
    {0x84, &CpuInfo::L2KB, 1024},   {0x85, &CpuInfo::L2KB, 2048},   {0x86, &CpuInfo::L2KB, 512},
    {0x87, &CpuInfo::L2KB, 1024},
};

// Later descriptors overwrite earlier ones for the same field. Those whose meaning depends on the
// vendor or on what came before are handled in the switch, the plain ones by the table.
void ApplyCacheDescriptor(uint8_t descriptor, CpuInfo& cpu) {
    switch (descriptor) {
        case 0x40:  // "no L3": only once an L2 descriptor came before it
            if (cpu.L2KB != 0) cpu.L3KB = 0;
            return;
        case 0x70:  // a trace cache on Intel, something else on Cyrix and NSC
            if (!IsCyrixOrNsc(cpu.Vendor)) cpu.L1CodeKB = 12;
            return;
        case 0x80:  // the unified L1 of Cyrix and NSC
            if (IsCyrixOrNsc(cpu.Vendor)) cpu.L1CodeKB = cpu.L1DataKB = 8;
            return;
        default:
            break;
    }
    // 0x2C, for example, sets L1DataKB to 32. A descriptor not in the table, such as the filler 0,
    // changes nothing.
    for (const DescriptorSize& entry : kDescriptorSizes) {
        if (entry.descriptor == descriptor) {
            cpu.*entry.size = entry.kb;
            return;
        }
    }
}

void DecodeCacheDescriptors(const CpuidSource& source, CpuInfo& cpu) {
    CpuidRegs leaf2 = source.Query(2, 0);
    // A count of 0 decodes nothing, and the sizes stay as they were.
    const uint32_t iterations = Bits(leaf2.eax, 0, 8);
    for (uint32_t iteration = 1; iteration <= iterations; ++iteration) {
        // The low byte of EAX is the iteration count, not a descriptor.
        for (int byte = 1; byte < 4; ++byte)
            ApplyCacheDescriptor(static_cast<uint8_t>(leaf2.eax >> (8 * byte)), cpu);
        // The bytes are taken lowest first and the registers in this order; it matters for 0x40,
        // which looks at the L2 size set so far.
        for (uint32_t reg : {leaf2.ebx, leaf2.ecx, leaf2.edx})
            for (int byte = 0; byte < 4; ++byte)
                ApplyCacheDescriptor(static_cast<uint8_t>(reg >> (8 * byte)), cpu);
        // Asks again only when another round follows, so a count of 3 makes three queries in all,
        // the one above included.
        if (iteration < iterations) leaf2 = source.Query(2, 0);
    }
}

void ReadExtendedFeatures(const CpuidSource& source, CpuInfo& cpu) {
    using enum CpuFeature;
    SetFlags(source.Query(kExtendedBase + 1, 0).edx,
             {{X64, 29}, {MmxExt, 22}, {Amd3DNowExt, 30}, {Amd3DNow, 31}}, cpu);
}

// Without XMM state saved by the operating system SSE cannot be used at all.
void ConfirmXmmSupport(const CpuidSource& source, CpuInfo& cpu) {
    if (source.XmmUsable()) return;
    // The flags come from the processor alone, so they are taken back here. ClassifyCpu's choice
    // by features then falls to MMX or below.
    cpu.Features.Clear(CpuFeature::Sse);
    cpu.Features.Clear(CpuFeature::Sse2);
    cpu.Features.Clear(CpuFeature::Sse3);
}

void ReadExtendedCacheSizes(const CpuidSource& source, CpuInfo& cpu) {
    const CpuidRegs l1 = source.Query(kExtendedBase + 5, 0);
    // Intel and Cyrix keep the L1 sizes from the descriptors; for other vendors this leaf replaces
    // them. The size in KB is the top byte: ECX 0x40020140 gives 64.
    if (cpu.Vendor != CpuVendor::Cyrix && cpu.Vendor != CpuVendor::Intel) {
        cpu.L1CodeKB = static_cast<uint16_t>(Bits(l1.edx, 24, 8));
        cpu.L1DataKB = static_cast<uint16_t>(Bits(l1.ecx, 24, 8));
    }
    // L2 is replaced for every vendor, whatever the descriptors said. It normally sits in the
    // upper 16 bits: ECX 0x02006140 gives 0x0200, 512 KB.
    const CpuidRegs l2 = source.Query(kExtendedBase + 6, 0);
    if (cpu.Vendor == CpuVendor::Amd && (cpu.Signature & 0xFFF) == 0x630)
        cpu.L2KB = 64;  // these Durons report a wrong size
    else if (cpu.Vendor == CpuVendor::Centaur && cpu.Family == 6 &&
             (cpu.Model == 7 || cpu.Model == 8))
        cpu.L2KB = static_cast<uint16_t>(Bits(l2.ecx, 24, 8));
    else
        cpu.L2KB = static_cast<uint16_t>(Bits(l2.ecx, 16, 16));
}

void IdentifyStages(const CpuidSource& source, CpuInfo& cpu) {
    // Without CPUID no leaf may be asked, so the x87 unit is all that can be found out.
    if (!source.Available()) {
        if (source.X87Present()) cpu.Features.Set(CpuFeature::Fpu);
        return;
    }
    const uint32_t highestLeaf = source.Query(0, 0).eax;
    // Must come before the stages below: the SEP and MONITOR rules, the descriptors 0x70 and 0x80
    // and the extended cache sizes all look at the vendor.
    IdentifyVendor(source, cpu);
    if (highestLeaf >= 1) ReadSignatureAndFeatures(source, cpu);
    if (highestLeaf >= 2) DecodeCacheDescriptors(source, cpu);
    const uint32_t highestExtendedLeaf = source.Query(kExtendedBase, 0).eax;
    if (highestExtendedLeaf >= kExtendedBase + 1) ReadExtendedFeatures(source, cpu);
    // Must follow the reading of the feature flags, which would otherwise set SSE again.
    if (cpu.Features.Has(CpuFeature::Sse)) ConfirmXmmSupport(source, cpu);
    // The check for leaf 0x80000006 covers 0x80000005 as well, as the stage reads both. It runs
    // last so that its sizes win over those of the descriptors.
    if (highestExtendedLeaf >= kExtendedBase + 6) ReadExtendedCacheSizes(source, cpu);
}

}  // namespace

// An exception from the stages does not reach the caller, so a feature missing from the record may
// be absent or just not read.
CpuInfo IdentifyCpu(const CpuidSource& source) {
    CpuInfo cpu;
    try {
        RunTrapped([&] { IdentifyStages(source, cpu); });
    } catch (...) {
        // The fields filled before the failure stay; start-up goes on.
    }
    return cpu;
}

CpuTarget ClassifyCpu(const CpuInfo& cpu) {
    using enum CpuFeature;
    // The best instruction set gives a general target first; the vendor checks below may return a
    // more specific one instead.
    const CpuFeatures& features = cpu.Features;
    CpuTarget target = CpuTarget::RTLReplacement;
    if (features.Has(Sse2))
        target = CpuTarget::Blended_SSE2;
    else if (features.Has(Sse))
        target = CpuTarget::Blended_SSE;
    else if (features.Has(Fpu) && features.Has(Cmov) && features.Has(Mmx))
        target = CpuTarget::Blended_MMX;
    else if (features.Has(Fpu) && features.Has(Cmov))
        target = CpuTarget::Blended_IA32;

    // Family already includes the extended part, so AMD families 16 and up do not match and keep
    // the general target. Signature 0x00040FB2 is family 15 with base model 11 and, given SSE3,
    // becomes AMD_64X2.
    if (cpu.Vendor == CpuVendor::Amd && cpu.Family == 15) {
        const bool dualCore = (cpu.BaseModel == 3 || cpu.BaseModel == 11) && features.Has(Sse3);
        return dualCore ? CpuTarget::AMD_64X2 : CpuTarget::AMD_64;
    }
    if (cpu.Vendor == CpuVendor::Intel && cpu.Family == 6) {
        // Model keeps the base model of family 6 (file names rely on it); only
        // the extended model tells the real Dothan (0x0D) and Yonah (0x0E) from
        // today's parts whose base model is 13 or 14.
        const uint32_t extendedModel = cpu.BaseModel + ((cpu.Signature >> 16) & 0xF) * 16;
        // Signature 0x6D8 gives 0x0D and is a Dothan; 0x106D5 has the same base model but gives
        // 0x1D, so it keeps the target its features chose.
        if (extendedModel == 0x0D) return CpuTarget::Dothan;
        if (extendedModel == 0x0E) return CpuTarget::Yonah;
    }
    if (cpu.Vendor == CpuVendor::Intel && cpu.Family == 15) {
        // Models 0 to 2 are Northwood whatever their features; models other than these and 6 keep
        // the general target.
        if (cpu.Model < 3) return CpuTarget::Northwood;
        if (cpu.Model == 6) return CpuTarget::Presler;
    }
    return target;
}

// Refers to the stored record itself, so a later IdentifyHostCpu changes what holders of the
// reference see.
const CpuInfo& HostCpu() {
    return hostCpu;
}

CpuTarget HostTarget() {
    return hostTarget;
}

void IdentifyHostCpu() {
    hostCpu = IdentifyCpu(HostProcessor());
}

// Works from the stored record and asks the processor nothing. After another IdentifyHostCpu the
// target stays the old one until this runs again.
void ClassifyHostCpu() {
    hostTarget = ClassifyCpu(hostCpu);
}

}  // namespace ostrel

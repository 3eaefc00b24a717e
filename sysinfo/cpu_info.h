// SPDX-License-Identifier: Apache-2.0
#pragma once
// Processor identification: which x86 processor the program runs on, found
// once at start-up, and the processor class that names its tuning target.
#include <array>
#include <cstdint>
#include <string_view>

#include "sysinfo/cpuid.h"

namespace ostrel {

enum class CpuVendor : uint8_t {
    Unknown,
    Amd,
    Centaur,
    Cyrix,
    Intel,
    Transmeta,
    NexGen,
    Rise,
    Umc,
    Nsc,
    Sis,
};

// By CpuVendor value: the CPUID identification text and the display name.
inline constexpr std::array<std::string_view, 11> VendorIdTable = {
    "",
    "AuthenticAMD",
    "CentaurHauls",
    "CyrixInstead",
    "GenuineIntel",
    "GenuineTMx86",
    "NexGenDriven",
    "RiseRiseRise",
    "UMC UMC UMC ",
    "Geode by NSC",
    "SiS SiS SiS ",
};
inline constexpr std::array<std::string_view, 11> VendorNames = {
    "Unknown", "AMD", "Centaur (VIA)",          "Cyrix", "Intel", "Transmeta", "NexGen",
    "Rise",    "UMC", "National Semiconductor", "SiS",
};

// The value is the flag's bit number in CpuFeatures.
enum class CpuFeature : uint8_t {
    Fpu,
    Tsc,
    Cx8,
    Sep,
    Cmov,
    Mmx,
    Fxsr,
    Sse,
    Sse2,
    Sse3,
    Monitor,
    Cx16,
    X64,
    MmxExt,
    Amd3DNowExt,
    Amd3DNow,
};

// A 16-bit set of CpuFeature.
class CpuFeatures {
  public:
    constexpr CpuFeatures() = default;
    constexpr explicit CpuFeatures(uint16_t bits) : bits_(bits) {}
    constexpr bool Has(CpuFeature feature) const { return (bits_ & Bit(feature)) != 0; }
    constexpr void Set(CpuFeature feature) { bits_ |= Bit(feature); }
    constexpr void Clear(CpuFeature feature) { bits_ &= ~Bit(feature); }
    constexpr uint16_t Bits() const { return bits_; }
    bool operator==(const CpuFeatures&) const = default;

  private:
    static constexpr uint16_t Bit(CpuFeature feature) {
        return static_cast<uint16_t>(1u << static_cast<unsigned>(feature));
    }
    uint16_t bits_ = 0;
};

// A size of 0 means "not known".
struct CpuInfo {
    CpuVendor Vendor = CpuVendor::Unknown;
    uint32_t Signature = 0;  // leaf 1 EAX as returned
    uint8_t Family = 0;      // base family, plus the extended family when the base is 15
    uint8_t Model = 0;       // base model, plus 16 x the extended model when the base family is 15
    uint8_t BaseModel = 0;   // never extended
    uint16_t L1CodeKB = 0;
    uint16_t L1DataKB = 0;
    uint16_t L2KB = 0;
    uint16_t L3KB = 0;
    CpuFeatures Features;
    bool operator==(const CpuInfo&) const = default;
};

enum class CpuTarget : uint8_t {
    RTLReplacement,
    Blended_IA32,
    Blended_MMX,
    Blended_SSE,
    Blended_SSE2,
    Dothan,
    Yonah,
    Northwood,
    Presler,
    AMD_64,
    AMD_64X2,
};

inline constexpr std::array<std::string_view, 11> TargetNames = {
    "RTLReplacement", "Blended_IA32", "Blended_MMX", "Blended_SSE", "Blended_SSE2", "Dothan",
    "Yonah",          "Northwood",    "Presler",     "AMD_64",      "AMD_64X2",
};

constexpr std::string_view VendorName(CpuVendor vendor) {
    return VendorNames[static_cast<size_t>(vendor)];
}
constexpr std::string_view TargetName(CpuTarget target) {
    return TargetNames[static_cast<size_t>(target)];
}

// Identifies the processor behind source. Never fails: whatever goes wrong on
// the way, a C++ exception or a processor fault, ends the identification and
// leaves the fields filled so far.
CpuInfo IdentifyCpu(const CpuidSource& source);

// The processor class of an identified processor.
CpuTarget ClassifyCpu(const CpuInfo& cpu);

// The host processor and its class: zero (Unknown, RTLReplacement) until
// start-up has run IdentifyHostCpu and ClassifyHostCpu, unchanged afterwards.
const CpuInfo& HostCpu();
CpuTarget HostTarget();

// Start-up steps, in this order (see InitSystemInformation).
void IdentifyHostCpu();
void ClassifyHostCpu();

}  // namespace ostrel

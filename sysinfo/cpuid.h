// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace ostrel {

// The four registers one CPUID execution returns.
struct CpuidRegs {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
    bool operator==(const CpuidRegs&) const = default;
};

// Everything identification and the processor description learn from the
// processor passes through here: the program asks the real one (HostProcessor),
// tests replay recorded answers.
class CpuidSource {
  public:
    virtual ~CpuidSource() = default;
    // Whether the CPUID instruction exists (the EFLAGS bit 21 test).
    virtual bool Available() const = 0;
    // CPUID with EAX = leaf, ECX = subleaf, EBX = EDX = 0.
    virtual CpuidRegs Query(uint32_t leaf, uint32_t subleaf) const = 0;
    // Whether an x87 unit answers; asked only when CPUID is absent.
    virtual bool X87Present() const = 0;
    // Whether an SSE instruction runs without a fault, that is, whether the
    // operating system preserves the XMM state.
    virtual bool XmmUsable() const = 0;
};

// The processor the program runs on, through the real instructions.
const CpuidSource& HostProcessor();

CpuidRegs ExecCpuid(uint32_t leaf, uint32_t subleaf = 0);
bool CpuidAvailable();
bool X87Present();
bool XmmUsable();

// The characters that registers hold, four each, lowest byte first.
std::string RegisterText(std::initializer_list<uint32_t> registers);

// The 12-character vendor identification of a leaf 0 answer: EBX, EDX, ECX,
// each lowest byte first.
std::string VendorText(const CpuidRegs& leaf0);

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/cpuid.h"

#include "platform/fault_trap.h"

namespace ostrel {

namespace {

// Asks the real processor for its identity through inline assembly. HostProcessor hands out one
// shared, stateless object whose methods forward to the free functions below, and RegisterText and
// VendorText turn the returned registers into characters.
class HardwareCpuid final : public CpuidSource {
  public:
    bool Available() const override { return CpuidAvailable(); }
    CpuidRegs Query(uint32_t leaf, uint32_t subleaf) const override {
        return ExecCpuid(leaf, subleaf);
    }
    // Without the ostrel:: qualifier the name would find this method itself and recurse without
    // end.
    bool X87Present() const override { return ostrel::X87Present(); }
    bool XmmUsable() const override { return ostrel::XmmUsable(); }
};

constexpr uint64_t kIdFlag = 0x200000;  // EFLAGS bit 21

}  // namespace

const CpuidSource& HostProcessor() {
    static const HardwareCpuid processor;
    return processor;
}

CpuidRegs ExecCpuid(uint32_t leaf, uint32_t subleaf) {
    CpuidRegs regs;
    asm volatile("cpuid"
                 : "=a"(regs.eax), "=b"(regs.ebx), "=c"(regs.ecx), "=d"(regs.edx)
                 : "a"(leaf), "b"(0), "c"(subleaf), "d"(0));
    return regs;
}

bool CpuidAvailable() {
    uint64_t original, toggled;
    // The pushes step below the red zone, where the compiler may keep locals.
    asm volatile(
        "leaq -128(%%rsp), %%rsp\n\t"
        "pushfq\n\t"
        "popq %0\n\t"
        "movq %0, %1\n\t"
        "xorq %2, %1\n\t"
        "pushq %1\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "popq %1\n\t"
        "pushq %0\n\t"
        "popfq\n\t"  // leave EFLAGS as they were
        "leaq 128(%%rsp), %%rsp"
        : "=&r"(original), "=&r"(toggled)
        : "i"(kIdFlag)
        : "cc");
    // The processor has CPUID only if the flipped bit 21 survived the write to EFLAGS and the read
    // back.
    return ((original ^ toggled) & kIdFlag) != 0;
}

bool X87Present() {
    // FNINIT resets the control word: save and restore the whole x87
    // environment so the process keeps its control word and registers.
    unsigned char environment[28];
    // Neither start value passes the test below, so stores that no x87 unit carries out read as
    // absent.
    uint16_t status = 0x5A5A;
    uint16_t control = 0x5A5A;
    asm volatile(
        "fnstenv %0\n\t"
        "fninit\n\t"
        "fnstsw %1\n\t"
        "fnstcw %2\n\t"
        "fldenv %0"
        : "+m"(environment), "+m"(status), "+m"(control));
    // FNINIT leaves status 0 and control 0x037F, and 0x037F & 0x103F is 0x3F.
    return status == 0 && (control & 0x103F) == 0x3F;
}

bool XmmUsable() {
    try {
        // ANDing XMM0 with itself keeps its value; a fault arrives as FaultError and means false.
        RunTrapped([] { asm volatile("andps %%xmm0, %%xmm0" ::: "xmm0"); });
        return true;
    } catch (const FaultError&) {
        return false;
    }
}

std::string RegisterText(std::initializer_list<uint32_t> registers) {
    std::string text;
    // 0x756E6547 gives "Genu": 0x47 'G' comes first. Zero bytes are kept as characters.
    for (uint32_t reg : registers)
        for (int byte = 0; byte < 4; ++byte) text += static_cast<char>(reg >> (8 * byte));
    return text;
}

std::string VendorText(const CpuidRegs& leaf0) {
    return RegisterText({leaf0.ebx, leaf0.edx, leaf0.ecx});
}

}  // namespace ostrel

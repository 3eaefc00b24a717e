// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "recorded_cpu.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/file_name_stem.h"

namespace ostrel {
namespace {

using namespace testing_support;

// Checks which CpuTarget a processor is given for its vendor text, leaf 1 signature and feature
// flags. A RecordedCpu plays back made-up CPUID answers, IdentifyCpu turns them into a CpuInfo and
// ClassifyCpu picks the class from that, so a case runs the whole path from raw bits. One
// parameterized test serves three tables: feature levels first, then the Intel and the AMD
// signature rules with their near misses. The flag constants build on each other, so the SSE2
// level also carries FPU, CMOV, MMX and SSE.
constexpr uint32_t kMmxLevel = kFpu | kCmov | kMmx;
constexpr uint32_t kSse2Level = kMmxLevel | kSse | kSse2;

// The tables fill this by position, so it has to stay an aggregate with xmmUsable last; rows that
// leave it out get true.
struct ClassCase {
    const char* name;
    std::string vendor;
    uint32_t signature;
    uint32_t ecx, edx;
    CpuTarget target;
    bool xmmUsable = true;
    friend void PrintTo(const ClassCase& test, std::ostream* out) { *out << test.name; }
};

class Classification : public testing::TestWithParam<ClassCase> {};

// Identified from recorded answers, so the family and model rules see the
// fields exactly as identification computes them.
TEST_P(Classification, GivesTheClass) {
    const ClassCase& c = GetParam();
    RecordedCpu recorded(c.vendor, 1);
    recorded.Leaf1(c.signature, 0, c.ecx, c.edx);
    // Has to be set before IdentifyCpu runs: without usable XMM state the SSE flags recorded in
    // leaf 1 do not count.
    recorded.xmm = c.xmmUsable;
    EXPECT_EQ(ClassifyCpu(IdentifyCpu(recorded)), c.target);
}

// MMX without CMOV still falls to RTLReplacement, while SSE is enough by itself, without FPU, CMOV
// or MMX. When the XMM state is missing, kSse2Level shrinks to kMmxLevel, hence Blended_MMX.
// Signature 0x6D8 is a Dothan only for Intel; under an unknown vendor it gets the class of its
// flags.
INSTANTIATE_TEST_SUITE_P(
    Generic, Classification,
    testing::Values(
        ClassCase{"Nothing", "GenuineIntel", 0x480, 0, 0, CpuTarget::RTLReplacement},
        ClassCase{"FpuOnly", "GenuineIntel", 0x480, 0, kFpu, CpuTarget::RTLReplacement},
        ClassCase{"FpuMmxNoCmov", "GenuineIntel", 0x543, 0, kFpu | kMmx, CpuTarget::RTLReplacement},
        ClassCase{"Ia32", "GenuineIntel", 0x611, 0, kFpu | kCmov, CpuTarget::Blended_IA32},
        ClassCase{"Mmx", "GenuineIntel", 0x634, 0, kMmxLevel, CpuTarget::Blended_MMX},
        ClassCase{"SseWithoutFpu", "GenuineIntel", 0x673, 0, kSse, CpuTarget::Blended_SSE},
        ClassCase{"Sse", "GenuineIntel", 0x683, 0, kMmxLevel | kSse, CpuTarget::Blended_SSE},
        ClassCase{"Sse2IntelFamily6Model15", "GenuineIntel", 0x6F6, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"XmmStateMissing", "GenuineIntel", 0x6F6, kSse3, kSse2Level,
                  CpuTarget::Blended_MMX, false},
        ClassCase{"UnknownVendor", "AwesomeCPU!!", 0x6D8, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"Centaur", "CentaurHauls", 0x6A9, 0, kMmxLevel | kSse, CpuTarget::Blended_SSE}),
    [](const auto& info) { return std::string(info.param.name); });

// 0x906EA splits into extended model 9, family 6, base model 14 and stepping 10, so its base model
// alone would match the Yonah 0x6E8. In family 15, models 0 and 2 are Northwood and 6 is Presler,
// while 3 and 4 go by their flags. A matching signature needs no flags: 0xF29 with none set is
// still Northwood. 0x100F21 has extended family 1, which makes it family 16.
INSTANTIATE_TEST_SUITE_P(
    Intel, Classification,
    testing::Values(
        ClassCase{"Dothan", "GenuineIntel", 0x6D8, 0, kSse2Level, CpuTarget::Dothan},
        ClassCase{"Yonah", "GenuineIntel", 0x6E8, kSse3, kSse2Level, CpuTarget::Yonah},
        // Current parts with base model 13 or 14: the extended model tells them
        // from the real Dothan and Yonah.
        ClassCase{"CoffeeLakeIsNoYonah", "GenuineIntel", 0x906EA, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"SkylakeIsNoYonah", "GenuineIntel", 0x506E3, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"SandyBridgeEIsNoDothan", "GenuineIntel", 0x206D7, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"IvyBridgeEIsNoDothan", "GenuineIntel", 0x306D4, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"Family6ExtendedModel1", "GenuineIntel", 0x106E5, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"NorthwoodModel0", "GenuineIntel", 0xF0A, 0, kSse2Level, CpuTarget::Northwood},
        ClassCase{"NorthwoodModel2", "GenuineIntel", 0xF29, 0, kSse2Level, CpuTarget::Northwood},
        ClassCase{"NorthwoodWithoutFlags", "GenuineIntel", 0xF29, 0, 0, CpuTarget::Northwood},
        ClassCase{"Family15Model3", "GenuineIntel", 0xF34, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"Family15Model4", "GenuineIntel", 0xF41, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"Presler", "GenuineIntel", 0xF65, kSse3, kSse2Level, CpuTarget::Presler},
        // Family 15 rules use the extended model: 0x12 is not below 3.
        ClassCase{"Family15ExtendedModel", "GenuineIntel", 0x10F21, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2},
        ClassCase{"Family16", "GenuineIntel", 0x100F21, kSse3, kSse2Level, CpuTarget::Blended_SSE2},
        ClassCase{"AmdDothanSignature", "AuthenticAMD", 0x6D8, 0, kSse2Level,
                  CpuTarget::Blended_SSE2}),
    [](const auto& info) { return std::string(info.param.name); });

// 0x40FB2 is extended model 4, family 15, base model 11. AMD family 15 gives AMD_64 even without
// flags, and AMD_64X2 if SSE3 is present and the base model is 3 or 11. Extended family bits lead
// out of the rule: 0x100F42 is family 15 + 1 = 16 and 0x800F12 is 15 + 8 = 23, both classed by
// flags.
INSTANTIATE_TEST_SUITE_P(
    Amd, Classification,
    testing::Values(
        ClassCase{"X2BaseModel11", "AuthenticAMD", 0x40FB2, kSse3, kSse2Level, CpuTarget::AMD_64X2},
        ClassCase{"X2BaseModel3", "AuthenticAMD", 0x20F32, kSse3, kSse2Level, CpuTarget::AMD_64X2},
        ClassCase{"BaseModel11WithoutSse3", "AuthenticAMD", 0x40FB2, 0, kSse2Level,
                  CpuTarget::AMD_64},
        ClassCase{"BaseModel4WithSse3", "AuthenticAMD", 0x20F42, kSse3, kSse2Level,
                  CpuTarget::AMD_64},
        // The rule tests the base model: extended model 1 plus base model 3 is model 0x13.
        ClassCase{"ExtendedModelIgnored", "AuthenticAMD", 0x10F32, kSse3, kSse2Level,
                  CpuTarget::AMD_64X2},
        ClassCase{"Family15WithoutFlags", "AuthenticAMD", 0xF48, 0, 0, CpuTarget::AMD_64},
        // SSE3 cleared by the XMM check counts as absent.
        ClassCase{"X2WithoutXmmState", "AuthenticAMD", 0x40FB2, kSse3, kSse2Level,
                  CpuTarget::AMD_64, false},
        ClassCase{"Family16", "AuthenticAMD", 0x100F42, kSse3, kSse2Level, CpuTarget::Blended_SSE2},
        ClassCase{"Family23", "AuthenticAMD", 0x800F12, kSse3, kSse2Level, CpuTarget::Blended_SSE2},
        ClassCase{"IntelX2Signature", "GenuineIntel", 0x40FB2, kSse3, kSse2Level,
                  CpuTarget::Blended_SSE2}),
    [](const auto& info) { return std::string(info.param.name); });

// A current part keeps its 4-bit Model and names its logs by the generic class.
TEST(Classification, CurrentIntelKeepsModelAndGenericStem) {
    RecordedCpu recorded("GenuineIntel", 1);
    recorded.Leaf1(0x906EA, 0, kSse3, kSse2Level);
    const CpuInfo cpu = IdentifyCpu(recorded);
    // Bits 4 to 7 of 0x906EA are 0xE. The extended model 9 is not added in, so Model alone cannot
    // tell this part from a Yonah.
    EXPECT_EQ(cpu.Model, 14);
    EXPECT_EQ(FileNameStem(cpu, ClassifyCpu(cpu)), "Blended_SSE2_Intel_F6_M14");
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "recorded_cpu.h"
#include "sysinfo/cpu_info.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

using namespace testing_support;
using enum CpuFeature;

// Builds the expected mask with the same CpuFeatures type the code under test returns, so the
// cases name flags and don't depend on their bit positions.
uint16_t Flags(std::initializer_list<CpuFeature> features) {
    CpuFeatures set;
    for (CpuFeature feature : features) set.Set(feature);
    return set.Bits();
}

// --- Vendor -----------------------------------------------------------------

struct VendorCase {
    // The vendor text of leaf 0, twelve characters when complete.
    std::string text;
    CpuVendor vendor;
};

class Vendor : public testing::TestWithParam<VendorCase> {};

TEST_P(Vendor, FromTheTwelveCharacters) {
    const CpuInfo cpu = IdentifyCpu(RecordedCpu(GetParam().text, 0));
    EXPECT_EQ(cpu.Vendor, GetParam().vendor);
    EXPECT_EQ(cpu.Signature, 0u);  // highest leaf 0: nothing else is read
    EXPECT_EQ(cpu.Features.Bits(), 0);
}

// All twelve characters count: GenuineIntex differs from the Intel text only in the last one and
// is Unknown.
INSTANTIATE_TEST_SUITE_P(
    Texts, Vendor,
    testing::Values(
        VendorCase{"AuthenticAMD", CpuVendor::Amd}, VendorCase{"CentaurHauls", CpuVendor::Centaur},
        VendorCase{"CyrixInstead", CpuVendor::Cyrix}, VendorCase{"GenuineIntel", CpuVendor::Intel},
        VendorCase{"GenuineTMx86", CpuVendor::Transmeta},
        VendorCase{"NexGenDriven", CpuVendor::NexGen}, VendorCase{"RiseRiseRise", CpuVendor::Rise},
        VendorCase{"UMC UMC UMC ", CpuVendor::Umc}, VendorCase{"Geode by NSC", CpuVendor::Nsc},
        VendorCase{"SiS SiS SiS ", CpuVendor::Sis},
        VendorCase{"SiS SiS SiS", CpuVendor::Unknown},  // the twelfth is NUL, not blank
        VendorCase{"GenuineIntex", CpuVendor::Unknown},
        VendorCase{"HygonGenuine", CpuVendor::Unknown}, VendorCase{"", CpuVendor::Unknown}),
    test::NamedBy([](const auto& c) { return c.text.empty() ? std::string("empty") : c.text; }));

// A vendor's display name may differ from its enumerator, as Centaur and Nsc show, while the two
// targets checked here print exactly as they are spelled in the code.
TEST(VendorNames, DisplayNamesByValue) {
    EXPECT_EQ(VendorName(CpuVendor::Unknown), "Unknown");
    EXPECT_EQ(VendorName(CpuVendor::Centaur), "Centaur (VIA)");
    EXPECT_EQ(VendorName(CpuVendor::Nsc), "National Semiconductor");
    EXPECT_EQ(VendorName(CpuVendor::Sis), "SiS");
    EXPECT_EQ(TargetName(CpuTarget::RTLReplacement), "RTLReplacement");
    EXPECT_EQ(TargetName(CpuTarget::AMD_64X2), "AMD_64X2");
}

// --- Signature, family and model --------------------------------------------

struct SignatureCase {
    uint32_t signature;
    // baseModel is the four-bit model field alone; model has the extended model on top when the
    // base family is 15.
    int family, model, baseModel;
};

class Signature : public testing::TestWithParam<SignatureCase> {};

// Worked through for 0x00A20F10: the base family is 15, so the extended family 0xA gives 15 + 10 =
// 25, and the extended model 2 gives 2 x 16 + 1 = 0x21, with 1 left as the base model.
TEST_P(Signature, ExtendedFieldsOnlyForBaseFamily15) {
    RecordedCpu recorded("GenuineIntel", 1);
    recorded.Leaf1(GetParam().signature, 0, 0, 0);
    const CpuInfo cpu = IdentifyCpu(recorded);
    EXPECT_EQ(cpu.Signature, GetParam().signature);
    EXPECT_EQ(cpu.Family, GetParam().family);
    EXPECT_EQ(cpu.Model, GetParam().model);
    EXPECT_EQ(cpu.BaseModel, GetParam().baseModel);
}

// 0x000306A9 also carries an extended model, 3, but its family is 6, so the model stays 10. In
// 0x00033F40 the type bits must not leak into the family or the model.
INSTANTIATE_TEST_SUITE_P(
    Signatures, Signature,
    testing::Values(SignatureCase{0x000006D8, 6, 13, 13},
                    SignatureCase{0x000306A9, 6, 10, 10},  // extended model ignored
                    SignatureCase{0x00000F29, 15, 2, 2}, SignatureCase{0x00020F12, 15, 0x21, 1},
                    SignatureCase{0x00800F12, 23, 1, 1}, SignatureCase{0x00A20F10, 25, 0x21, 1},
                    SignatureCase{0x00033F40, 15, 0x34, 4}),
    test::NamedBy([](const auto& c) { return test::HexText(c.signature); }));  // type bits 3

// --- Feature flags ----------------------------------------------------------

// One source bit sets exactly its flag (Intel, a signature past the SEP erratum).
struct FlagCase {
    uint32_t leaf;
    // Any letter other than 'c' selects EDX in the test below.
    char reg;  // 'c' or 'd'
    unsigned bit;
    CpuFeature feature;
};

class FeatureFlag : public testing::TestWithParam<FlagCase> {};

TEST_P(FeatureFlag, EachSourceBitSetsItsFlag) {
    const FlagCase& flag = GetParam();
    // The highest extended leaf has to reach 0x80000001, or the rows for that leaf would never be
    // read.
    RecordedCpu recorded("GenuineIntel", 1, 0x80000001);
    const CpuidRegs bits =
        flag.reg == 'c' ? CpuidRegs{0, 0, 1u << flag.bit, 0} : CpuidRegs{0, 0, 0, 1u << flag.bit};
    // Leaf 1 is needed in both branches for the signature. For an extended row its flag registers
    // stay zero, so the one bit under test is the only possible source of a flag.
    if (flag.leaf == 1)
        recorded.Leaf1(0x6F6, 0, bits.ecx, bits.edx);
    else
        recorded.Leaf1(0x6F6, 0, 0, 0).Record(flag.leaf, bits);
    // Compares the whole mask and not just the one flag, so a bit that sets a second flag by
    // mistake fails too.
    EXPECT_EQ(IdentifyCpu(recorded).Features.Bits(), Flags({flag.feature}));
}

// Sixteen rows for the sixteen bits of the mask; a new feature needs a row here and changes the
// 0xFFFF expected by IntelEverything.
INSTANTIATE_TEST_SUITE_P(Table, FeatureFlag,
                         testing::Values(FlagCase{1, 'd', 0, Fpu}, FlagCase{1, 'd', 4, Tsc},
                                         FlagCase{1, 'd', 8, Cx8}, FlagCase{1, 'd', 11, Sep},
                                         FlagCase{1, 'd', 15, Cmov}, FlagCase{1, 'd', 23, Mmx},
                                         FlagCase{1, 'd', 24, Fxsr}, FlagCase{1, 'd', 25, Sse},
                                         FlagCase{1, 'd', 26, Sse2}, FlagCase{1, 'c', 0, Sse3},
                                         FlagCase{1, 'c', 3, Monitor}, FlagCase{1, 'c', 13, Cx16},
                                         FlagCase{0x80000001, 'd', 29, X64},
                                         FlagCase{0x80000001, 'd', 22, MmxExt},
                                         FlagCase{0x80000001, 'd', 30, Amd3DNowExt},
                                         FlagCase{0x80000001, 'd', 31, Amd3DNow}),
    test::NamedBy([](const auto& c) { return "leaf " + test::HexText(c.leaf) + " e" + c.reg + "x bit " + std::to_string(c.bit); }));

struct RuleCase {
    const char* name;
    std::string vendor;
    uint32_t signature;
    // ecx and edx belong to leaf 1, extendedEdx to leaf 0x80000001.
    uint32_t ecx, edx, extendedEdx;
    // Whether the recorded machine reports its XMM state as usable; it only matters when the SSE
    // bit is set.
    bool xmmUsable;
    // The exact mask expected, so flags that must be absent are checked as well.
    uint16_t features;
};

class FeatureRule : public testing::TestWithParam<RuleCase> {};

TEST_P(FeatureRule, AppliesTheErrataAndChecks) {
    const RuleCase& rule = GetParam();
    RecordedCpu recorded(rule.vendor, 1, 0x80000001);
    recorded.Leaf1(rule.signature, 0, rule.ecx, rule.edx)
        .Record(0x80000001, {0, 0, 0, rule.extendedEdx});
    recorded.xmm = rule.xmmUsable;
    EXPECT_EQ(IdentifyCpu(recorded).Features.Bits(), rule.features);
}

// The SEP cases compare the masked signature with 0x633, the first one that keeps the flag.
// 0xF000C632 & 0x0FFF3FFF is 0x632 and loses it; 0x1632 passes the mask unchanged, is larger than
// 0x633 and keeps it. The rule is for Intel alone, so AMD's 0x611 keeps SEP.
INSTANTIATE_TEST_SUITE_P(
    Rules, FeatureRule,
    testing::Values(
        RuleCase{"IntelEverything", "GenuineIntel", 0x6F6, ~0u, ~0u, ~0u, true, 0xFFFF},
        // Monitor is Intel's only; the extended flags belong to every vendor.
        RuleCase{"AmdEverything", "AuthenticAMD", 0x6F6, ~0u, ~0u, ~0u, true,
                 static_cast<uint16_t>(0xFFFF & ~Flags({Monitor}))},
        RuleCase{"UnknownExtended", "SomeVendor!!", 0x6F6, 0, 0, ~0u, true,
                 Flags({X64, MmxExt, Amd3DNowExt, Amd3DNow})},
        // SEP is broken on Intel up to family 6 model 3 stepping 2.
        RuleCase{"SepIntel611", "GenuineIntel", 0x611, 0, kSep, 0, true, 0},
        RuleCase{"SepIntel632", "GenuineIntel", 0x632, 0, kSep, 0, true, 0},
        RuleCase{"SepIntel633", "GenuineIntel", 0x633, 0, kSep, 0, true, Flags({Sep})},
        RuleCase{"SepIntelHighBitsIgnored", "GenuineIntel", 0xF000C632, 0, kSep, 0, true, 0},
        // The mask 0x0FFF3FFF keeps the type bits: a type-1 processor keeps SEP.
        RuleCase{"SepIntelType1", "GenuineIntel", 0x1632, 0, kSep, 0, true, Flags({Sep})},
        RuleCase{"SepAmd611", "AuthenticAMD", 0x611, 0, kSep, 0, true, Flags({Sep})},
        // The XMM check clears the three SSE flags and nothing else.
        RuleCase{"XmmStateMissing", "GenuineIntel", 0xF29, kSse3 | kCx16,
                 kFpu | kCmov | kMmx | kFxsr | kSse | kSse2, 0, false,
                 Flags({Fpu, Cmov, Mmx, Fxsr, Cx16})},
        // Without SSE the check is not made.
        RuleCase{"XmmCheckNeedsSse", "GenuineIntel", 0xF29, kSse3, kSse2, 0, false,
                 Flags({Sse2, Sse3})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Without CPUID ----------------------------------------------------------

TEST(NoCpuid, OnlyTheX87ProbeRuns) {
    // Leaf 1 is filled with set bits on purpose: if it were read despite available being false,
    // far more than Fpu would appear. The execution count at the end covers both identifications.
    RecordedCpu recorded("GenuineIntel", 1, 0x80000008);
    recorded.Leaf1(0x6F6, 0, ~0u, ~0u);
    recorded.available = false;
    CpuInfo expected;
    expected.Features.Set(Fpu);
    EXPECT_EQ(IdentifyCpu(recorded), expected);
    recorded.x87 = false;
    EXPECT_EQ(IdentifyCpu(recorded), CpuInfo{});
    EXPECT_EQ(recorded.AllExecutions(), 0u);
    EXPECT_EQ(ClassifyCpu(expected), CpuTarget::RTLReplacement);
}

// --- Failures are swallowed -------------------------------------------------

class Failure : public testing::TestWithParam<bool> {};

// Leaf 2 is read before 0x80000000, where the failure is set, so its descriptor 0x43 has already
// given 512 KB. Leaf 0x80000006 holds 0x0100 in the upper half of ECX, which is 256 KB, so a cache
// size read after the failure would show as a different number.
TEST_P(Failure, KeepsWhatWasFilledBefore) {
    RecordedCpu recorded("GenuineIntel", 2, 0x80000008);
    recorded.Leaf1(0x6F6, 0, 0, kFpu | kMmx).Record(2, {0x00004301, 0, 0, 0});
    recorded.Record(0x80000001, {0, 0, 0, 1u << 29}).Record(0x80000006, {0, 0, 0x01000000, 0});
    (GetParam() ? recorded.faultAtLeaf : recorded.throwAtLeaf) = 0x80000000;
    const CpuInfo cpu = IdentifyCpu(recorded);
    EXPECT_EQ(cpu.Vendor, CpuVendor::Intel);
    EXPECT_EQ(cpu.Signature, 0x6F6u);
    EXPECT_EQ(cpu.L2KB, 512);
    EXPECT_EQ(cpu.Features.Bits(), Flags({Fpu, Mmx}));  // no X64: leaf 0x80000001 never ran
    EXPECT_EQ(recorded.Executions(0x80000006), 0u);
}

// The parameter true makes the leaf fault and false makes it throw; both must end with the same
// partly filled result.
INSTANTIATE_TEST_SUITE_P(ExceptionOrFault, Failure, testing::Bool(),
                         [](const auto& info) { return info.param ? "Fault" : "Exception"; });

}  // namespace
}  // namespace ostrel

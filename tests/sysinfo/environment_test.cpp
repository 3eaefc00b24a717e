// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/environment.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "platform/program_version.h"
#include "recorded_cpu.h"
#include "sysinfo/file_name_stem.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

using namespace testing_support;
using enum CpuFeature;

TEST(EnvironmentTexts, FixedTexts) {
    // The same literal is expected in the --sysinfo output by ostrel_program_test.cpp, so the two
    // change together.
    EXPECT_EQ(BuildSettingsText(), "R- Q- O+");
    // regex_match must cover the whole string, so a suffix after the third number fails the test.
    EXPECT_TRUE(std::regex_match(CompilerText(), std::regex(R"((GCC|Clang) \d+\.\d+\.\d+)")))
        << CompilerText();
}

TEST(EnvironmentTexts, ProgramVersionIsTheProjectVersion) {
    // Built from the constants, so a new version needs no edit here; ostrel_program_test.cpp pins
    // the literal 9.4.1.
    EXPECT_EQ(ProgramVersionText(), std::to_string(kProgramVersionMajor) + "." +
                                        std::to_string(kProgramVersionMinor) + "." +
                                        std::to_string(kProgramVersionRelease));
}

struct OsCase {
    OsVersion version;
    const char* text;
};

class OsVersionTexts : public testing::TestWithParam<OsCase> {};

TEST_P(OsVersionTexts, NameNumbersAndRest) {
    EXPECT_EQ(OsVersionText(GetParam().version), GetParam().text);
}

// The separators stay when a part is empty: no name leaves a leading space, and no rest leaves a
// trailing one.
INSTANTIATE_TEST_SUITE_P(
    Systems, OsVersionTexts,
    testing::Values(OsCase{{"Debian GNU/Linux 12 (bookworm)", 6, 1, 0, "13-amd64"},
                           "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64"},
                    OsCase{{"", 6, 1, 0, "13-amd64"}, " (Linux.6.1.0) 13-amd64"},
                    OsCase{{"Arch Linux", 6, 9, 0, ""}, "Arch Linux (Linux.6.9.0) "}),
    test::NamedBy([](const auto& c) { return std::string(c.text); }));

TEST(EnvironmentTexts, OsVersionOfThisSystem) {
    const std::string text = OsVersionText();
    // Name and numbers differ between machines, so only the fixed fragment is sought; its leading
    // space is there even for an empty name.
    EXPECT_NE(text.find(" (Linux."), std::string::npos) << text;
}

struct FeatureTextCase {
    CpuVendor vendor;
    std::vector<CpuFeature> features;
    const char* text;
};

class FeatureText : public testing::TestWithParam<FeatureTextCase> {};

TEST_P(FeatureText, VendorAndSimdExtensions) {
    CpuInfo cpu;
    cpu.Vendor = GetParam().vendor;
    for (CpuFeature feature : GetParam().features) cpu.Features.Set(feature);
    EXPECT_EQ(CpuFeatureText(cpu), GetParam().text);
}

// The output order is fixed, not the order of setting: {Sse2, Mmx, Sse, MmxExt} gives "MMX SSE
// SSE2". Fpu, X64, Amd3DNow and MmxExt add no text, and with no features the vendor stands without
// a trailing space.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeatureText,
    testing::Values(FeatureTextCase{CpuVendor::Intel,
                                    {Fpu, Mmx, Sse, Sse2, Sse3, X64, Amd3DNow},
                                    "Intel MMX SSE SSE2 SSE3"},
                    FeatureTextCase{CpuVendor::Amd, {Sse2, Mmx, Sse, MmxExt}, "AMD MMX SSE SSE2"},
                    FeatureTextCase{CpuVendor::Intel, {Mmx, Sse}, "Intel MMX SSE"},
                    FeatureTextCase{CpuVendor::Centaur, {Sse3}, "Centaur (VIA) SSE3"},
                    FeatureTextCase{CpuVendor::Unknown, {}, "Unknown"}),
    test::NamedBy([](const auto& c) { return std::string(c.text); }));

// The XMM check's verdict, not CPUID's, decides.
TEST(FeatureText, WithoutXmmStateNoSse) {
    RecordedCpu recorded("GenuineIntel", 1);
    // Leaf 1 reports SSE, SSE2 and SSE3 along with MMX, so their absence from the text can only
    // come from the xmm flag cleared below.
    recorded.Leaf1(0xF29, 0, kSse3, kFpu | kMmx | kSse | kSse2);
    recorded.xmm = false;
    EXPECT_EQ(CpuFeatureText(IdentifyCpu(recorded)), "Intel MMX");
}

struct StemCase {
    CpuVendor vendor;
    // Both appear in the stem as decimal numbers, not as characters: family 23, model 1 gives
    // "F23_M1".
    uint8_t family, model;
    CpuTarget target;
    const char* stem;
};

class Stem : public testing::TestWithParam<StemCase> {};

TEST_P(Stem, NamedModelsAloneGenericClassesWithVendorFamilyModel) {
    CpuInfo cpu;
    cpu.Vendor = GetParam().vendor;
    cpu.Family = GetParam().family;
    cpu.Model = GetParam().model;
    EXPECT_EQ(FileNameStem(cpu, GetParam().target), GetParam().stem);
}

// The vendor part is the display name, spaces and parentheses included, as in "Centaur (VIA)". For
// a named model such as Dothan, vendor, family and model leave no trace in the stem.
INSTANTIATE_TEST_SUITE_P(
    Stems, Stem,
    testing::Values(
        StemCase{CpuVendor::Unknown, 0, 0, CpuTarget::RTLReplacement,
                 "RTLReplacement_Unknown_F0_M0"},
        StemCase{CpuVendor::Cyrix, 6, 2, CpuTarget::Blended_IA32, "Blended_IA32_Cyrix_F6_M2"},
        StemCase{CpuVendor::Centaur, 6, 9, CpuTarget::Blended_MMX,
                 "Blended_MMX_Centaur (VIA)_F6_M9"},
        StemCase{CpuVendor::Nsc, 5, 10, CpuTarget::Blended_SSE,
                 "Blended_SSE_National Semiconductor_F5_M10"},
        StemCase{CpuVendor::Intel, 6, 15, CpuTarget::Blended_SSE2, "Blended_SSE2_Intel_F6_M15"},
        StemCase{CpuVendor::Amd, 23, 1, CpuTarget::Blended_SSE2, "Blended_SSE2_AMD_F23_M1"},
        StemCase{CpuVendor::Intel, 6, 13, CpuTarget::Dothan, "Dothan"},
        StemCase{CpuVendor::Intel, 6, 14, CpuTarget::Yonah, "Yonah"},
        StemCase{CpuVendor::Intel, 15, 2, CpuTarget::Northwood, "Northwood"},
        StemCase{CpuVendor::Intel, 15, 6, CpuTarget::Presler, "Presler"},
        StemCase{CpuVendor::Amd, 15, 4, CpuTarget::AMD_64, "AMD_64"},
        StemCase{CpuVendor::Amd, 15, 0x4B, CpuTarget::AMD_64X2, "AMD_64X2"}),
    test::NamedBy([](const auto& c) { return std::string(c.stem); }));

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorded_cpu.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/system_report.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

using namespace testing_support;

struct Sizes {
    int l1Code, l1Data, l2, l3;
    bool operator==(const Sizes&) const = default;
};

void PrintTo(const Sizes& sizes, std::ostream* out) {
    *out << "{" << sizes.l1Code << ", " << sizes.l1Data << ", " << sizes.l2 << ", " << sizes.l3
         << "}";
}

Sizes SizesOf(const CpuInfo& cpu) {
    return {cpu.L1CodeKB, cpu.L1DataKB, cpu.L2KB, cpu.L3KB};
}

// --- Every descriptor of the table on its own -------------------------------

struct DescriptorCase {
    uint8_t descriptor;
    Sizes sizes;
};

class Descriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptor, SetsItsSize) {
    RecordedCpu recorded("GenuineIntel", 2);
    recorded.Record(2, {0x01u | (uint32_t{GetParam().descriptor} << 8), 0, 0, 0});
    EXPECT_EQ(SizesOf(IdentifyCpu(recorded)), GetParam().sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Descriptor,
    testing::Values(DescriptorCase{0x06, {8, 0, 0, 0}}, DescriptorCase{0x08, {16, 0, 0, 0}},
                    DescriptorCase{0x0A, {0, 8, 0, 0}}, DescriptorCase{0x0C, {0, 16, 0, 0}},
                    DescriptorCase{0x22, {0, 0, 0, 512}}, DescriptorCase{0x23, {0, 0, 0, 1024}},
                    DescriptorCase{0x25, {0, 0, 0, 2048}}, DescriptorCase{0x29, {0, 0, 0, 4096}},
                    DescriptorCase{0x2C, {0, 32, 0, 0}}, DescriptorCase{0x30, {32, 0, 0, 0}},
                    DescriptorCase{0x39, {0, 0, 128, 0}}, DescriptorCase{0x3B, {0, 0, 128, 0}},
                    DescriptorCase{0x3C, {0, 0, 256, 0}}, DescriptorCase{0x40, {0, 0, 0, 0}},
                    DescriptorCase{0x41, {0, 0, 128, 0}}, DescriptorCase{0x42, {0, 0, 256, 0}},
                    DescriptorCase{0x43, {0, 0, 512, 0}}, DescriptorCase{0x44, {0, 0, 1024, 0}},
                    DescriptorCase{0x45, {0, 0, 2048, 0}}, DescriptorCase{0x60, {0, 16, 0, 0}},
                    DescriptorCase{0x66, {0, 8, 0, 0}}, DescriptorCase{0x67, {0, 16, 0, 0}},
                    DescriptorCase{0x68, {0, 32, 0, 0}}, DescriptorCase{0x70, {12, 0, 0, 0}},
                    DescriptorCase{0x71, {16, 0, 0, 0}}, DescriptorCase{0x72, {32, 0, 0, 0}},
                    DescriptorCase{0x78, {0, 0, 1024, 0}}, DescriptorCase{0x79, {0, 0, 128, 0}},
                    DescriptorCase{0x7A, {0, 0, 256, 0}}, DescriptorCase{0x7B, {0, 0, 512, 0}},
                    DescriptorCase{0x7C, {0, 0, 1024, 0}}, DescriptorCase{0x7D, {0, 0, 2048, 0}},
                    DescriptorCase{0x7F, {0, 0, 512, 0}}, DescriptorCase{0x80, {0, 0, 0, 0}},
                    DescriptorCase{0x82, {0, 0, 256, 0}}, DescriptorCase{0x83, {0, 0, 512, 0}},
                    DescriptorCase{0x84, {0, 0, 1024, 0}}, DescriptorCase{0x85, {0, 0, 2048, 0}},
                    DescriptorCase{0x86, {0, 0, 512, 0}}, DescriptorCase{0x87, {0, 0, 1024, 0}},
                    DescriptorCase{0x01, {0, 0, 0, 0}}, DescriptorCase{0x2D, {0, 0, 0, 0}},
                    DescriptorCase{0xFF, {0, 0, 0, 0}}),
    test::NamedBy([](const auto& c) { return "descriptor " + test::HexText(c.descriptor); }));

// --- Sequences of descriptors -----------------------------------------------

struct SequenceCase {
    const char* name;
    std::string vendor;
    std::vector<CpuidRegs> leaf2;  // successive answers
    Sizes sizes;
    size_t executions;  // of leaf 2
};

class DescriptorSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(DescriptorSequence, LaterBytesOverwriteEarlierOnes) {
    RecordedCpu recorded(GetParam().vendor, 2);
    for (const CpuidRegs& answer : GetParam().leaf2) recorded.Record(2, answer);
    EXPECT_EQ(SizesOf(IdentifyCpu(recorded)), GetParam().sizes);
    EXPECT_EQ(recorded.Executions(2), GetParam().executions);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DescriptorSequence,
    testing::Values(
        // A Pentium 4: 0x40 comes before the L2 descriptor 0x7A and does nothing.
        SequenceCase{
            "Northwood", "GenuineIntel", {{0x665B5001, 0, 0, 0x007A7040}}, {12, 8, 256, 0}, 1},
        SequenceCase{"NoL3AfterL2", "GenuineIntel", {{0x40432901, 0, 0, 0}}, {0, 0, 512, 0}, 1},
        SequenceCase{"NoL3BeforeL2", "GenuineIntel", {{0x43402901, 0, 0, 0}}, {0, 0, 512, 4096}, 1},
        // EAX bytes 1 to 3, then EBX, ECX and EDX, each from byte 0 up.
        SequenceCase{"RegisterOrder",
                     "GenuineIntel",
                     {{0x00004101, 0x00000042, 0x00000043, 0x45000000}},
                     {0, 0, 2048, 0},
                     1},
        SequenceCase{"ByteOrder", "GenuineIntel", {{0x42434401, 0, 0, 0}}, {0, 0, 256, 0}, 1},
        // The low byte of EAX counts iterations and is never a descriptor.
        SequenceCase{
            "CountIsNoDescriptor", "GenuineIntel", {{0x00000006, 0, 0, 0}}, {0, 0, 0, 0}, 6},
        // Two iterations take the second answer; a third is never asked for.
        SequenceCase{
            "TwoIterations",
            "GenuineIntel",
            {{0x00004302, 0x0000002C, 0, 0}, {0x00004402, 0, 0x00000030, 0}, {0x00004502, 0, 0, 0}},
            {32, 32, 1024, 0},
            2},
        // Descriptors are taken whatever the validity bit 31 of a register says.
        SequenceCase{
            "NoValidityBit", "GenuineIntel", {{0x80004301, 0x8000002C, 0, 0}}, {0, 32, 512, 0}, 1},
        // 0x70 is no trace cache and 0x80 the L1 on Cyrix and National Semiconductor.
        SequenceCase{"Cyrix", "CyrixInstead", {{0x00807001, 0, 0, 0}}, {8, 8, 0, 0}, 1},
        SequenceCase{"Nsc", "Geode by NSC", {{0x00708001, 0, 0, 0}}, {8, 8, 0, 0}, 1},
        SequenceCase{
            "IntelIgnores0x80", "GenuineIntel", {{0x00708001, 0, 0, 0}}, {12, 0, 0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Extended cache sizes ---------------------------------------------------

struct ExtendedCase {
    const char* name;
    std::string vendor;
    uint32_t signature;
    uint32_t highestExtendedLeaf;
    uint32_t leaf2Eax;  // descriptors
    CpuidRegs leaf80000005;
    uint32_t leaf80000006Ecx;
    Sizes sizes;
};

class ExtendedSizes : public testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedSizes, ReplaceTheDescriptors) {
    const ExtendedCase& c = GetParam();
    RecordedCpu recorded(c.vendor, 2, c.highestExtendedLeaf);
    recorded.Leaf1(c.signature, 0, 0, 0).Record(2, {c.leaf2Eax, 0, 0, 0});
    recorded.Record(0x80000005, c.leaf80000005).Record(0x80000006, {0, 0, c.leaf80000006Ecx, 0});
    EXPECT_EQ(SizesOf(IdentifyCpu(recorded)), c.sizes);
}

constexpr CpuidRegs kL1Of64And32 = {0, 0, 0x20000000, 0x40000000};  // ECX data, EDX code

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, ExtendedSizes,
    testing::Values(
        // name, vendor, signature, highest extended leaf, leaf 2 EAX, leaf 0x80000005,
        // leaf 0x80000006 ECX, sizes.
        // Intel: the L2 of leaf 0x80000006 wins over leaf 2, the L1 stays from leaf 2.
        ExtendedCase{"Intel", "GenuineIntel", 0x6F6, 0x80000008, 0x302C4501, kL1Of64And32, 0x01006040, {32, 32, 256, 0}},
        ExtendedCase{"Amd", "AuthenticAMD", 0xF48, 0x80000018, 0, kL1Of64And32, 0x04006140, {64, 32, 1024, 0}},
        // The 0x630 Duron erratum, over the low twelve bits only.
        ExtendedCase{"AmdDuron630", "AuthenticAMD", 0x630, 0x80000008, 0, kL1Of64And32, 0x01004000, {64, 32, 64, 0}},
        ExtendedCase{"AmdDuron630HigherBits", "AuthenticAMD", 0x21630, 0x80000008, 0, kL1Of64And32, 0x01004000, {64, 32, 64, 0}},
        ExtendedCase{"Amd631", "AuthenticAMD", 0x631, 0x80000008, 0, kL1Of64And32, 0x01004000, {64, 32, 256, 0}},
        ExtendedCase{"IntelSignature630", "GenuineIntel", 0x630, 0x80000008, 0, kL1Of64And32, 0x01004000, {0, 0, 256, 0}},
        // Centaur family 6 models 7 and 8 report the L2 in the top byte.
        ExtendedCase{"CentaurModel7", "CentaurHauls", 0x678, 0x80000006, 0, kL1Of64And32, 0x40004000, {64, 32, 64, 0}},
        ExtendedCase{"CentaurModel8", "CentaurHauls", 0x688, 0x80000006, 0, kL1Of64And32, 0x40004000, {64, 32, 64, 0}},
        ExtendedCase{"CentaurModel9", "CentaurHauls", 0x698, 0x80000006, 0, kL1Of64And32, 0x00404000, {64, 32, 64, 0}},
        ExtendedCase{"CentaurFamily5", "CentaurHauls", 0x588, 0x80000006, 0, kL1Of64And32, 0x00404000, {64, 32, 64, 0}},
        // Cyrix keeps its L1 from the descriptors.
        ExtendedCase{"Cyrix", "CyrixInstead", 0x520, 0x80000006, 0x00008001, kL1Of64And32, 0x00404000, {8, 8, 64, 0}},
        // Below 0x80000006 neither extended leaf is read.
        ExtendedCase{"NoLeaf80000006", "AuthenticAMD", 0x6A0, 0x80000005, 0x00004301, kL1Of64And32, 0x01004000, {0, 0, 512, 0}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CacheSizes, UnknownWithoutLeaf2AndLeaf80000006) {
    RecordedCpu recorded("GenuineIntel", 1, 0x80000004);
    recorded.Leaf1(0x6F6, 0, 0, kFpu)
        .Record(2, {0x00004301, 0, 0, 0})
        .Record(0x80000006, {0, 0, 0x01000000, 0});
    EXPECT_EQ(SizesOf(IdentifyCpu(recorded)), (Sizes{0, 0, 0, 0}));
    EXPECT_EQ(recorded.Executions(2), 0u);
}

// The kernel's caches beside the processor's record, which reads L3 0 KB on AMD.
TEST(KernelCachesText, NamesEveryLevelWithItsSizeAndSharing) {
    const struct {
        std::vector<SystemCache> caches;
        const char* text;
    } cases[] = {
        {{}, "none described"},
        {{{"Data", 1, 48 * 1024, 1}, {"Instruction", 1, 32 * 1024, 1}, {"Unified", 2, 1 << 20, 2},
          {"Unified", 3, 32 << 20, 15}},
         "L1 data 48 KB, L1 instruction 32 KB, L2 1024 KB (shared by 2), L3 32768 KB (shared by 15)"},
        {{{"Unified", 3, 1536, 0}}, "L3 1 KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(KernelCachesText(c.caches), c.text);
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/cpu_description.h"

#include <gtest/gtest.h>

#include <string>

#include "recorded_cpu.h"
#include "sysinfo/model_names.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

using namespace testing_support;

// Checks the one-line processor description and the steps behind it: name and signature, clock,
// processor counts and the model tables. Helpers build RecordedCpu answers leaf by leaf, and a
// RecordedMachine supplies one APIC ID per processor. Describe passes both to DescribeCpu; the
// counting tests also call the vendor's counting function directly, then compare the counts with
// the text that follows the clock. The clock is fixed at 2 GHz, so unless a test passes its own,
// the line contains "2000.0 MHz", which the counting test uses to find the suffix.
constexpr double kClock = 2'000'000'000;
// One processor with the even APIC ID 0, so the line tests end at the clock. All tests that use
// the default share this object, so its probe counter is no basis for an expectation; the counting
// tests build their own machine.
const RecordedMachine kOneProcessor({0});

std::string Describe(const RecordedCpu& cpu, const ProcessorProbe& machine = kOneProcessor,
                     double clockHz = kClock, const char* separator = ".") {
    return DescribeCpu(cpu, machine, clockHz, separator);
}

// --- Signature, names and the clock -----------------------------------------

struct LineCase {
    const char* name;
    RecordedCpu cpu;
    const char* line;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name; without
    // it a failure would show the raw bytes of the struct.
    friend void PrintTo(const LineCase& test, std::ostream* out) { *out << test.name; }
};

class DescriptionLine : public testing::TestWithParam<LineCase> {};

TEST_P(DescriptionLine, IsFormatted) {
    EXPECT_EQ(Describe(GetParam().cpu), GetParam().line);
}

// Takes the processor by value and returns the changed copy, so that a table row can build its
// processor in a single expression. EBX, ECX and EDX stay zero: no multithreading flag, hence no
// counts after the clock.
RecordedCpu WithLeaf1(RecordedCpu cpu, uint32_t signature) {
    cpu.Leaf1(signature, 0, 0, 0);
    return cpu;
}
// Brand does not replace the highest extended leaf given to the constructor. A row has to pass at
// least 0x80000004 there, the last of the three leaves of 16 characters that hold the text.
RecordedCpu WithBrand(RecordedCpu cpu, uint32_t signature, std::string_view brand) {
    cpu.Leaf1(signature, 0, 0, 0).Brand(brand);
    return cpu;
}

// 0xA20F10 holds extended family 0xA, extended model 2, family 15, model 1 and stepping 0, printed
// digit by digit as family 0AF and model 21. In 0x1632 bits 12 and 13 give type 1. With a name,
// the vendor and signature go in parentheses after it; without one, they stand bare. BrandTrimmed
// passes its length because a plain literal would end at the NUL: 8 leading characters, 33 of
// text, the NUL and 4 of junk make 46.
INSTANTIATE_TEST_SUITE_P(
    Lines, DescriptionLine,
    testing::Values(
        // Family 15: three and two hexadecimal digits, the extended fields on top.
        LineCase{"Family15Named", WithLeaf1(RecordedCpu("GenuineIntel", 2), 0xF24),
                 "Pentium 4 [Northwood] (GenuineIntel, type 0, family 00F, model 02, stepping 4), "
                 "2000.0 MHz"},
        LineCase{"Family6Named", WithLeaf1(RecordedCpu("GenuineIntel", 2), 0x6D8),
                 "Intel Pentium M [Dothan] (GenuineIntel, type 0, family 6, model D, stepping 8), "
                 "2000.0 MHz"},
        LineCase{
            "ExtendedFamilyAndModel",
            WithBrand(RecordedCpu("AuthenticAMD", 0xD, 0x80000008), 0xA20F10, "AMD Ryzen 5 5600X"),
            "AMD Ryzen 5 5600X (AuthenticAMD, type 0, family 0AF, model 21, stepping 0), "
            "2000.0 MHz"},
        LineCase{
            "TypeBits", WithLeaf1(RecordedCpu("GenuineIntel", 2), 0x1632),
            "Intel Pentium II [Klamath] (GenuineIntel, type 1, family 6, model 3, stepping 2), "
            "2000.0 MHz"},
        // The lookup sees family 15 plus 16 x the extended family: 0x1F is not listed.
        LineCase{"ExtendedFamilyNotLooked", WithLeaf1(RecordedCpu("AuthenticAMD", 1), 0x100F42),
                 "AuthenticAMD, type 0, family 01F, model 04, stepping 2, 2000.0 MHz"},
        LineCase{"UnlistedModel", WithLeaf1(RecordedCpu("GenuineIntel", 2, 0x80000001), 0x6F6),
                 "GenuineIntel, type 0, family 6, model F, stepping 6, 2000.0 MHz"},
        LineCase{"UnknownVendor", WithLeaf1(RecordedCpu("AwesomeCPU!!", 1), 0x6D8),
                 "AwesomeCPU!!, type 0, family 6, model D, stepping 8, 2000.0 MHz"},
        // The brand text wins over the model tables, without its leading blanks
        // and control characters, up to its first NUL.
        LineCase{
            "BrandTrimmed",
            WithBrand(RecordedCpu("GenuineIntel", 2, 0x80000004), 0xF29,
                      std::string_view("  \t\x01 \x7F  Intel(R) Pentium(R) 4 CPU 2.80GHz\0junk",
                                       46)),
            "Intel(R) Pentium(R) 4 CPU 2.80GHz (GenuineIntel, type 0, family 00F, model 02, "
            "stepping 9), 2000.0 MHz"},
        LineCase{
            "BrandOfAll48Characters",
            WithBrand(RecordedCpu("GenuineIntel", 2, 0x80000004), 0x6F6,
                      "Forty-eight characters of brand text, no NUL: 48"),
            "Forty-eight characters of brand text, no NUL: 48 (GenuineIntel, type 0, family 6, "
            "model F, stepping 6), 2000.0 MHz"},
        LineCase{
            "BrandKeepsTrailingBlanks",
            WithBrand(RecordedCpu("AuthenticAMD", 1, 0x80000004), 0x800F12, "AMD EPYC   "),
            "AMD EPYC    (AuthenticAMD, type 0, family 08F, model 01, stepping 2), 2000.0 MHz"},
        LineCase{"EmptyBrand", WithBrand(RecordedCpu("AuthenticAMD", 1, 0x80000004), 0x6A0, ""),
                 " (AuthenticAMD, type 0, family 6, model A, stepping 0), 2000.0 MHz"},
        // Without leaf 1 only the clock is left.
        LineCase{"NoLeaf1", RecordedCpu("GenuineIntel", 0, 0x80000008), ", 2000.0 MHz"}),
    [](const auto& info) { return std::string(info.param.name); });

// The highest leaf is 0, so only the clock is printed. 2994.372 rounds up to 2994.4. The last two
// values lie just either side of 999.95, where rounding carries into a fourth digit before the
// separator. U+066B takes more than one byte in UTF-8, so the separator has to be a string, not a
// char.
TEST(DescriptionClock, OneDecimalWithTheLocalesSeparator) {
    const RecordedCpu cpu("GenuineIntel", 0);
    EXPECT_EQ(Describe(cpu, kOneProcessor, 2'994'372'000.0), ", 2994.4 MHz");
    EXPECT_EQ(Describe(cpu, kOneProcessor, 2'994'372'000.0, ","), ", 2994,4 MHz");
    EXPECT_EQ(Describe(cpu, kOneProcessor, 2'994'372'000.0, "\u066B"), ", 2994\u066B4 MHz");
    EXPECT_EQ(Describe(cpu, kOneProcessor, 999'949'999.0), ", 999.9 MHz");
    EXPECT_EQ(Describe(cpu, kOneProcessor, 999'950'001.0), ", 1000.0 MHz");
}

// --- Counting ---------------------------------------------------------------

struct CountCase {
    const char* name;
    RecordedCpu cpu;
    std::vector<uint32_t> apicIds;  // one per processor the operating system reports
    // Logical processors in the machine, threads per core, cores per package. The suffix is
    // derived from them: {8, 2, 2} prints 8 logical CPUs, 8 / 2 = 4 cores and 8 / (2 x 2) = 2
    // physical CPUs.
    ProcessorCounts counts;
    const char* suffix;
    // How often the counting function has the machine probe its APIC IDs: once if the leaves claim
    // more than one thread per core, otherwise not at all.
    int probes;
    std::vector<uint32_t> allowed = {};  // the affinity mask; empty: every processor
    friend void PrintTo(const CountCase& test, std::ostream* out) { *out << test.name; }
};

// Leaf 1 carries the logical processors per package in EBX bits 16 to 23, leaf 4 the cores per
// package less 1 in EAX bits 26 to 31, so a coresField of 1 means two cores. Leaf 4 is recorded
// even if highestLeaf is 3: the counting has to check the highest leaf before it uses the answer,
// which NoLeaf4 relies on.
RecordedCpu Intel(uint32_t highestLeaf, uint32_t logicalPerPackage, bool multiThreading,
                  uint32_t coresField) {
    RecordedCpu cpu("GenuineIntel", highestLeaf);
    cpu.Leaf1(0xF41, logicalPerPackage << 16, 0, multiThreading ? kMultiThreading : 0);
    cpu.Record(4, {coresField << 26, 0, 0, 0});
    return cpu;
}

// Here the core count less 1 sits in the low byte of ECX of leaf 0x80000008. It is recorded
// whatever highestExtended says, so NoLeaf80000008 fails if the limit is not checked. The highest
// standard leaf is 1, which keeps leaf 0xB out of reach.
RecordedCpu Amd(uint32_t logicalPerPackage, bool multiThreading, uint32_t highestExtended,
                uint32_t coresField) {
    RecordedCpu cpu("AuthenticAMD", 1, highestExtended);
    cpu.Leaf1(0x20FB1, logicalPerPackage << 16, 0, multiThreading ? kMultiThreading : 0);
    cpu.Record(0x80000008, {0, 0, coresField, 0});
    return cpu;
}

// A leaf 0xB or 0x1F layout on top of Intel(): {level type, logical processors}.
constexpr uint32_t kThreadLevel = 1, kCoreLevel = 2, kDieLevel = 5;
// The counts are cumulative: {kThreadLevel, 2}, {kCoreLevel, 12} means 2 threads in a core and 12
// in the package, so 12 / 2 = 6 cores. Returning a copy lets calls nest, to give one processor
// both leaves.
RecordedCpu WithLevels(RecordedCpu cpu, uint32_t leaf,
                       std::vector<std::pair<uint32_t, uint32_t>> levels) {
    cpu.Levels(leaf, std::move(levels));
    return cpu;
}

// A Zen processor (family 0x19): leaf 1 says HTT with logicalPerPackage,
// 0x80000008 the threads of a package less 1, 0x8000001E the threads of a core less 1.
RecordedCpu Zen(uint32_t logicalPerPackage, uint32_t threadsField, uint32_t coreThreadsField,
                bool topologyExtensions = true, uint32_t signature = 0xA20F10) {
    // The highest standard leaf 0x10 puts leaf 0xB within reach, but it stays empty unless
    // WithLevels fills it, so by default the counting falls back to the extended leaves.
    RecordedCpu cpu("AuthenticAMD", 0x10, 0x80000020);
    cpu.Leaf1(signature, logicalPerPackage << 16, 0, kMultiThreading);
    // Bit 22 of ECX announces the topology extensions. Leaf 0x8000001E is recorded either way, so
    // with the flag off a count that still used it would show up as two threads per core.
    cpu.Record(0x80000001, {0, 0, topologyExtensions ? 1u << 22 : 0, 0});
    cpu.Record(0x80000008, {0, 0, threadsField, 0});
    cpu.Record(0x8000001E, {0, coreThreadsField << 8, 0, 0});
    return cpu;
}

// Consecutive IDs from 0: from two processors on there is an odd one, which the probe takes as a
// sign of active threads.
std::vector<uint32_t> Ids(uint32_t count) {
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) ids[i] = i;
    return ids;
}

class Counting : public testing::TestWithParam<CountCase> {};

TEST_P(Counting, CountsAndSuffix) {
    const CountCase& c = GetParam();
    // A fresh machine for each case, so that its probe count starts at zero.
    const RecordedMachine machine(c.apicIds, c.allowed);
    const bool amd = VendorText(c.cpu.Query(0, 0)) == "AuthenticAMD";
    EXPECT_EQ(amd ? CountProcessorsAmd(c.cpu, machine) : CountProcessorsIntel(c.cpu, machine),
              c.counts);
    EXPECT_EQ(machine.probes, c.probes);
    // The requested number is compared only where a probe is expected. It has to be the operating
    // system's full count, even if the affinity mask allows fewer processors.
    if (c.probes > 0) {
        EXPECT_EQ(machine.requested, c.apicIds.size());
    }

    // Describe gets the same machine and may probe it again, so the probe count has to be compared
    // before this call.
    const std::string line = Describe(c.cpu, machine);
    const std::string clock = "2000.0 MHz";
    // Has to stop the test here: npos plus the length of the clock text would wrap round to a
    // small offset, and the next line would compare an unrelated part of the line.
    ASSERT_NE(line.find(clock), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.find(clock) + clock.size()), c.suffix);
}

// Without a level leaf, threads per core are the logical processors per package over the cores: 4
// / 2 = 2 for TwoPackagesOfTwoCoresOfTwoThreads, while 1 / 4 = 0 is raised to 1. If no APIC ID is
// odd, a claimed 2 drops back to 1. In Leaf1FBeforeLeafB the die level gives 32 / 2 = 16 cores and
// 64 / 32 = 2 packages; leaf 0xB would give 8 and 4. With 12 of 16 processors online the package
// count is still 1, not 0. RestrictedAffinity lists its even IDs first, so a probe of just the
// leading processors would miss the threads.
INSTANTIATE_TEST_SUITE_P(
    Intel, Counting,
    testing::Values(
        CountCase{"SingleCore", Intel(2, 1, false, 0), {0}, {1, 1, 1}, "", 0},
        // Two threads per package, but one processor and an even APIC ID: no suffix.
        CountCase{"OneProcessorReported", Intel(4, 2, true, 0), {0}, {1, 1, 1}, "", 1},
        CountCase{"HyperThreading",
                  Intel(4, 2, true, 0),
                  {0, 1},
                  {2, 2, 1},
                  ", 2 logical CPUs, 1 physical CPUs",
                  1},
        // The second thread is off: the APIC IDs are all even.
        CountCase{
            "ThreadsNotActive", Intel(4, 2, true, 0), {0, 2}, {2, 1, 1}, ", 2 physical CPUs", 1},
        CountCase{"DualCore",
                  Intel(4, 2, true, 1),
                  {0, 1},
                  {2, 1, 2},
                  ", 2 CPU cores, 1 physical CPUs",
                  0},
        CountCase{"DualCoreSecondDisabled", Intel(4, 2, true, 1), {0}, {1, 1, 2}, "", 0},
        CountCase{"TwoPackagesOfTwoCoresOfTwoThreads",
                  Intel(4, 4, true, 1),
                  {0, 1, 2, 3, 4, 5, 6, 7},
                  {8, 2, 2},
                  ", 8 logical CPUs, 4 CPU cores, 2 physical CPUs",
                  1},
        // Without leaf 4 the cores stay 1.
        CountCase{"NoLeaf4",
                  Intel(3, 2, true, 1),
                  {0, 1},
                  {2, 2, 1},
                  ", 2 logical CPUs, 1 physical CPUs",
                  1},
        // Fewer logical processors than cores per package: the threads become 1.
        CountCase{"ThreadsBelowOne",
                  Intel(4, 1, true, 3),
                  {0, 1, 2, 3},
                  {4, 1, 4},
                  ", 4 CPU cores, 1 physical CPUs",
                  0},
        CountCase{"NoMultiThreadingFlag",
                  Intel(4, 2, false, 0),
                  {0, 1},
                  {2, 1, 1},
                  ", 2 physical CPUs",
                  0},
        // Leaf 4 and leaf 1 count what the layout can address (8 cores, 16
        // threads); leaf 0xB counts the 6 cores and 12 threads there are.
        CountCase{"SixCoresTwelveThreadsByLeafB",
                  WithLevels(Intel(0x16, 16, true, 7), 0xB, {{kThreadLevel, 2}, {kCoreLevel, 12}}),
                  Ids(12),
                  {12, 2, 6},
                  ", 12 logical CPUs, 6 CPU cores, 1 physical CPUs",
                  1},
        // Four of a package's sixteen processors offline: still one package.
        CountCase{"APackageWithProcessorsOffline",
                  WithLevels(Intel(0x16, 16, true, 7), 0xB, {{kThreadLevel, 2}, {kCoreLevel, 16}}),
                  Ids(12),
                  {12, 2, 8},
                  ", 12 logical CPUs, 6 CPU cores, 1 physical CPUs",
                  1},
        // Leaf 0x1F knows the dies of a package; it wins over 0xB.
        CountCase{"Leaf1FBeforeLeafB",
                  WithLevels(WithLevels(Intel(0x1F, 128, true, 63), 0x1F,
                                        {{kThreadLevel, 2}, {kCoreLevel, 16}, {kDieLevel, 32}}),
                             0xB, {{kThreadLevel, 2}, {kCoreLevel, 16}}),
                  Ids(64),
                  {64, 2, 16},
                  ", 64 logical CPUs, 32 CPU cores, 2 physical CPUs",
                  1},
        // A processor that has leaf 0xB but leaves it empty: leaves 4 and 1.
        CountCase{"EmptyLeafB",
                  Intel(0xB, 2, true, 1),
                  {0, 1},
                  {2, 1, 2},
                  ", 2 CPU cores, 1 physical CPUs",
                  0},
        // The hyper-threads are off: only even APIC IDs, whatever leaf 0xB says.
        CountCase{"LeafBThreadsNotActive",
                  WithLevels(Intel(0x16, 16, true, 7), 0xB, {{kThreadLevel, 2}, {kCoreLevel, 12}}),
                  {0, 2, 4, 6, 8, 10},
                  {6, 1, 6},
                  ", 6 CPU cores, 1 physical CPUs",
                  1},
        // taskset -c 0-3 on 16 processors: the counts are the machine's, the
        // probe runs on the four allowed ones.
        CountCase{"RestrictedAffinity",
                  WithLevels(Intel(0x16, 16, true, 7), 0xB, {{kThreadLevel, 2}, {kCoreLevel, 16}}),
                  {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15},
                  {16, 2, 8},
                  ", 16 logical CPUs, 8 CPU cores, 1 physical CPUs",
                  1,
                  {8, 9, 10, 11}},
        // More processors than a 64-bit mask holds.
        CountCase{
            "ManyProcessors",
            Intel(4, 16, true, 7),
            std::vector<uint32_t>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                  32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                                  48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                                  64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79},
            {80, 2, 8},
            ", 80 logical CPUs, 40 CPU cores, 5 physical CPUs",
            1}),
    [](const auto& info) { return std::string(info.param.name); });

// SimultaneousMultithreading has 4 logical processors over 1 + 1 = 2 cores, so 2 threads,
// confirmed by the odd IDs. ZenSixCoresTwelveThreads has 11 + 1 = 12 threads at 1 + 1 = 2 per
// core, so 6 cores; without the extensions flag the same 12 are taken as cores. Signature 0x600F20
// is family 15 + 6 = 0x15, where 0x8000001E must not halve the 8 cores. FifteenOfSixteen relies on
// integer division: 16 / 15 = 1 thread, so nothing is probed and one package remains.
INSTANTIATE_TEST_SUITE_P(
    Amd, Counting,
    testing::Values(CountCase{"SingleCore", Amd(1, false, 0x80000008, 0), {0}, {1, 1, 1}, "", 0},
                    CountCase{"DualCore",
                              Amd(2, true, 0x80000008, 1),
                              {0, 1},
                              {2, 1, 2},
                              ", 2 CPU cores, 1 physical CPUs",
                              0},
                    // No leaf 0x80000008: nothing is counted past the operating system's number.
                    CountCase{"NoLeaf80000008",
                              Amd(2, true, 0x80000006, 1),
                              {0, 1},
                              {2, 1, 1},
                              ", 2 physical CPUs",
                              0},
                    CountCase{"NoMultiThreadingFlag",
                              Amd(2, false, 0x80000008, 1),
                              {0, 1},
                              {2, 1, 1},
                              ", 2 physical CPUs",
                              0},
                    CountCase{"NoLogicalPerPackage",
                              Amd(0, true, 0x80000008, 1),
                              {0, 1},
                              {2, 1, 1},
                              ", 2 physical CPUs",
                              0},
                    CountCase{"SimultaneousMultithreading",
                              Amd(4, true, 0x80000008, 1),
                              {0, 1, 2, 3},
                              {4, 2, 2},
                              ", 4 logical CPUs, 2 CPU cores, 1 physical CPUs",
                              1},
                    CountCase{"ThreadsNotActive",
                              Amd(4, true, 0x80000008, 1),
                              {0, 2},
                              {2, 1, 2},
                              ", 2 CPU cores, 1 physical CPUs",
                              1},
                    // Zen: leaf 0x80000008 counts threads, leaf 0x8000001E those of a core.
                    CountCase{"ZenSixCoresTwelveThreads",
                              Zen(12, 11, 1),
                              Ids(12),
                              {12, 2, 6},
                              ", 12 logical CPUs, 6 CPU cores, 1 physical CPUs",
                              1},
                    CountCase{"ZenTwoPackages",
                              Zen(16, 15, 1),
                              Ids(32),
                              {32, 2, 8},
                              ", 32 logical CPUs, 16 CPU cores, 2 physical CPUs",
                              1},
                    // Without the topology extensions flag: leaf 0x80000008 alone.
                    CountCase{"ZenWithoutTopologyExtensions",
                              Zen(12, 11, 1, false),
                              Ids(12),
                              {12, 1, 12},
                              ", 12 CPU cores, 1 physical CPUs",
                              0},
                    // Family 0x15 counts cores in leaf 0x80000008 and the cores of a
                    // compute unit in 0x8000001E: the leaf 0x80000008 reading stands.
                    CountCase{"BulldozerEightCores",
                              Zen(8, 7, 1, true, 0x600F20),
                              Ids(8),
                              {8, 1, 8},
                              ", 8 CPU cores, 1 physical CPUs",
                              0},
                    // Leaf 0xB where the processor has it.
                    CountCase{
                        "AmdLeafB",
                        WithLevels(Zen(16, 15, 1), 0xB, {{kThreadLevel, 2}, {kCoreLevel, 16}}),
                        Ids(16),
                        {16, 2, 8},
                        ", 16 logical CPUs, 8 CPU cores, 1 physical CPUs",
                        1},
                    // A virtual machine of 15 processors whose package claims 16.
                    CountCase{"FifteenOfSixteen",
                              Amd(16, true, 0x80000008, 14),
                              {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                              {15, 1, 15},
                              ", 15 CPU cores, 1 physical CPUs",
                              0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Counting, AmdWithoutLeaf1CountsOnlyTheOperatingSystem) {
    // The extended leaf is within reach here, but without leaf 1 there is no multithreading flag
    // and no package size, so threads and cores both stay 1.
    const RecordedCpu cpu("AuthenticAMD", 0, 0x80000008);
    const RecordedMachine machine({0, 1, 2});
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(CountProcessorsAmd(cpu, machine), (ProcessorCounts{3, 1, 1}));
}

// In the second machine the only odd ID, 7, comes last, so a search that stops early would miss
// it. In the first, four processors with even IDs mean that the second threads are off although
// the counts claim two per core.
TEST(AnyOddApicId, LooksAtEveryProcessor) {
    EXPECT_FALSE(AnyOddApicId({4, 2, 1}, RecordedMachine({0, 2, 4, 6})));
    EXPECT_TRUE(AnyOddApicId({4, 2, 1}, RecordedMachine({0, 2, 4, 7})));
    EXPECT_TRUE(AnyOddApicId({2, 2, 1}, RecordedMachine({0, 1})));
}

// --- Model names ------------------------------------------------------------

struct ModelCase {
    const char* vendor;
    uint32_t family, model;
    const char* name;
};

class ModelName : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelName, FromTheTables) {
    // Family and model have the same type, so swapping them would compile and look up the wrong
    // entry.
    EXPECT_EQ(ModelNameLookup(GetParam().vendor, GetParam().family, GetParam().model),
              GetParam().name);
}

// Models are decimal here, while the description prints them in hexadecimal: AMD family 5 model 13
// would show as model D. A name does not depend on the processor's class: Intel family 15 model 4
// is named Prescott here, though ClassifyCpu has only a generic class for it.
INSTANTIATE_TEST_SUITE_P(
    Tables, ModelName,
    testing::Values(
        ModelCase{"GenuineIntel", 4, 0, "Intel 486 DX"},
        ModelCase{"GenuineIntel", 4, 1, "Intel 486 DX"}, ModelCase{"GenuineIntel", 4, 6, ""},
        ModelCase{"GenuineIntel", 5, 2, "Intel Pentium"}, ModelCase{"GenuineIntel", 5, 3, ""},
        ModelCase{"GenuineIntel", 6, 10, "Intel Pentium III Xeon"},
        ModelCase{"GenuineIntel", 6, 12, ""}, ModelCase{"GenuineIntel", 6, 14, ""},
        ModelCase{"GenuineIntel", 15, 1, "Pentium 4 [Willamette]"},
        ModelCase{"GenuineIntel", 15, 4, "Pentium 4 [Prescott]"},
        ModelCase{"GenuineIntel", 15, 5, ""}, ModelCase{"AuthenticAMD", 4, 15, "AMD Am5x86-WB"},
        ModelCase{"AuthenticAMD", 5, 3, "AMD K5"}, ModelCase{"AuthenticAMD", 5, 4, ""},
        ModelCase{"AuthenticAMD", 5, 13, "AMD K6-2+ / K6-III+"},
        ModelCase{"AuthenticAMD", 6, 6, "AMD Athlon [Palamino]"},
        ModelCase{"AuthenticAMD", 6, 9, ""},
        ModelCase{"AuthenticAMD", 15, 5, "AMD Athlon 64 FX / Opteron"},
        ModelCase{"AuthenticAMD", 15, 6, ""}, ModelCase{"CyrixInstead", 5, 2, ""},
        ModelCase{"GenuineIntel ", 5, 2, ""}),
    test::NamedBy([](const auto& c) { return std::string(c.vendor) + " family " + std::to_string(c.family) + " model " + std::to_string(c.model); }));

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "app/startup.h"

#include <gtest/gtest.h>

#include "candidates/kyr/kyr_family.h"
#include "candidates/zep/zep_family.h"
#include "sysinfo/cpu_clock.h"
#include "sysinfo/cpu_description.h"
#include "platform/x87.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/environment.h"
#include "sysinfo/file_name_stem.h"

namespace ostrel {
namespace {

// Checks that start-up hands the host processor's L2 size to two candidate families and to the
// application state. One kilobyte count feeds both families: ZEP holds it in bytes and KYR half of
// it, so 512 KB must give 524288 and 262144. The last test covers the processor description, which
// is produced on demand.
TEST(Startup, FamiliesTakeTheirTuningFromTheIdentifiedCaches) {
    InitializeModules();
    const uint32_t l2KB = HostCpu().L2KB;
    EXPECT_EQ(zep::ZEPCacheSizeBytes, l2KB * 1024);
    EXPECT_EQ(kyr::NonTemporalLimit(), size_t{l2KB} * 512);
}

TEST(Startup, StartProgramSetsTheControlWordAndStartsTheModules) {
    const uint16_t defaultWord = 0x037F;  // what a process starts with
    // Loads a different word first, so that a value left by an earlier test cannot satisfy the
    // check after StartProgram.
    asm volatile("fldcw %0" : : "m"(defaultWord));
    StartProgram();
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    EXPECT_EQ(zep::ZEPCacheSizeBytes, HostCpu().L2KB * 1024);
    EXPECT_EQ(kyr::NonTemporalLimit(), size_t{HostCpu().L2KB} * 512);
}

TEST(Startup, HostStateNamesTheLogsAfterTheProcessorClass) {
    InitializeModules();
    const AppState state = HostAppState();
    EXPECT_EQ(state.ValidationFileName, "Move_" + ProgramVersionText() + "_Validation_" + FileNameStem() + ".txt");
    EXPECT_EQ(state.CacheSizeBytes, static_cast<int32_t>(HostCpu().L2KB) * 1024);
    EXPECT_EQ(state.Environment.programVersion, "9.4.1");
    EXPECT_EQ(state.Environment.buildSettings, "R- Q- O+");
    EXPECT_EQ(state.Environment.programFileName, "app_tests");
}

// The description (clock measurement and probe threads) waits for the first
// log header, and is kept from then on.
TEST(Startup, TheProcessorDescriptionWaitsUntilAHeaderAsksForIt) {
    InitializeModules();
    const AppState state = HostAppState();
    // Has to come before the cpuDescription call, and holds only while nothing earlier in the
    // process has measured the clock.
    EXPECT_FALSE(CpuClockMeasured());
    const std::string description = state.Environment.cpuDescription();
    EXPECT_TRUE(CpuClockMeasured());
    EXPECT_EQ(description, CpuDescriptionText());
    EXPECT_NE(description.find(" MHz"), std::string::npos) << description;
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
// The real processor and machine the tests run on.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "platform/processors.h"
#include "platform/x87.h"
#include "sysinfo/cpu_clock.h"
#include "sysinfo/cpu_description.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/environment.h"
#include "sysinfo/file_name_stem.h"
#include "sysinfo/system_information.h"
#include "sysinfo/zep_cpu_info.h"

namespace ostrel {
namespace {

// "key : value" of the first processor in /proc/cpuinfo, and the initial
// APIC ID of every processor by its number.
struct ProcCpuinfo {
    std::map<std::string, std::string> first;
    std::map<int, uint32_t> initialApicIds;
};

ProcCpuinfo ReadProcCpuinfo() {
    ProcCpuinfo info;
    std::ifstream file("/proc/cpuinfo");
    std::string line;
    int processor = -1;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        key.erase(key.find_last_not_of(" \t") + 1);
        const std::string value = line.substr(std::min(colon + 2, line.size()));
        if (key == "processor") processor = std::stoi(value);
        if (key == "initial apicid")
            info.initialApicIds[processor] = static_cast<uint32_t>(std::stoul(value));
        if (processor == 0) info.first.emplace(key, value);
    }
    return info;
}

TEST(HostProcessor, InstructionsAnswer) {
    EXPECT_TRUE(CpuidAvailable());
    EXPECT_TRUE(X87Present());
    EXPECT_TRUE(XmmUsable());
    // The probe leaves the process's x87 set-up as it was.
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    const ProcCpuinfo cpuinfo = ReadProcCpuinfo();
    if (cpuinfo.first.contains("vendor_id")) {
        EXPECT_EQ(VendorText(ExecCpuid(0)), cpuinfo.first.at("vendor_id"));
    }
}

// Start-up fills HostCpu, HostTarget and the ZEP record, each exactly as the
// algorithms compute them for this processor.
TEST(StartUp, FillsTheHostValuesInOrder) {
    EXPECT_EQ(HostCpu(), CpuInfo{});
    EXPECT_EQ(HostTarget(), CpuTarget::RTLReplacement);
    EXPECT_EQ(CopyZepCpuInfo(), ZepCpuInfo{});

    InitSystemInformation();

    const CpuInfo identified = IdentifyCpu(HostProcessor());
    EXPECT_EQ(HostCpu(), identified);
    EXPECT_NE(HostCpu().Vendor, CpuVendor::Unknown);
    EXPECT_TRUE(HostCpu().Features.Has(CpuFeature::Sse2));  // every x86-64 processor
    EXPECT_EQ(HostTarget(), ClassifyCpu(identified));
    EXPECT_EQ(CopyZepCpuInfo(), ToZepCpuInfo(identified));
    EXPECT_EQ(CopyZepCpuInfo().L2KB, HostCpu().L2KB);
    EXPECT_EQ(CpuFeatureText(), CpuFeatureText(identified));
    EXPECT_EQ(FileNameStem(), FileNameStem(identified, ClassifyCpu(identified)));
}

TEST(ZepCpuInfo, CopiesEveryFieldButTheBaseModel) {
    CpuInfo cpu{CpuVendor::Centaur, 0x6A9, 6, 10, 10, 64, 32, 512, 2048, CpuFeatures(0x1234)};
    const ZepCpuInfo zep = ToZepCpuInfo(cpu);
    EXPECT_EQ(zep, (ZepCpuInfo{CpuVendor::Centaur, 0x6A9, 6, 10, 64, 32, 512, 2048,
                               CpuFeatures(0x1234)}));
}

// Pinned threads read the APIC IDs the kernel knows for those processors.
TEST(HostMachine, ProbeReadsEachProcessorsApicId) {
    const std::vector<int> processors = AllowedProcessors();
    ASSERT_EQ(HostMachine().LogicalCount(), static_cast<uint32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
    const std::vector<uint32_t> ids =
        HostMachine().InitialApicIds(HostMachine().LogicalCount());
    ASSERT_EQ(ids.size(), processors.size());
    const std::map<int, uint32_t> known = ReadProcCpuinfo().initialApicIds;
    for (size_t i = 0; i < processors.size(); ++i)
        if (known.contains(processors[i])) {
            EXPECT_EQ(ids[i], known.at(processors[i]) & 0xFF) << "processor " << processors[i];
        }
}

// Under a narrower affinity mask (taskset, a container's CPU set) the count is
// still the machine's; the probe runs where the process may run.
TEST(HostMachine, CountsTheMachineUnderARestrictedAffinity) {
    const std::vector<int> all = AllowedProcessors();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(all.back(), &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    const uint32_t count = HostMachine().LogicalCount();
    const size_t probed = HostMachine().InitialApicIds(count).size();
    CPU_ZERO(&set);
    for (int cpu : all) CPU_SET(cpu, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(count, static_cast<uint32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(probed, 1u);
}

// The one test that spends the real 0.75 s: the first description measures,
// later ones reuse the measurement.
TEST(CpuDescriptionText, MeasuresOnceAndDescribesThisProcessor) {
    const std::string first = CpuDescriptionText();
    const double hz = MeasureCpuClockHz();
    EXPECT_GT(hz, 1e8);
    EXPECT_EQ(CpuDescriptionText(), first);
    EXPECT_EQ(MeasureCpuClockHz(), hz);
    EXPECT_NE(first.find(VendorText(ExecCpuid(0)) + ", type "), std::string::npos) << first;
    EXPECT_TRUE(std::regex_search(
        first,
        std::regex(
            R"(, \d+[.,]\d MHz(, \d+ logical CPUs)?(, \d+ CPU cores)?(, \d+ physical CPUs)?$)")))
        << first;
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "platform/system_caches.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/frequency_scaling.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Checks how caches and frequency governors are read from a folder laid out like the kernel's
// sysfs. The fixture builds that folder under the temporary directory: Cache writes the four
// attribute files of one cache through Write, which creates missing parent folders first. The
// tests hand root to SystemCaches or FrequencyScalingEnabled, so the results do not depend on the
// machine. TearDown removes the tree after each test.
class SysfsFolder : public testing::Test {
  protected:
    void TearDown() override { fs::remove_all(root); }
    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text << "\n";
    }
    void Cache(const std::string& index, const std::string& type, const std::string& level,
               const std::string& size, const std::string& shared) {
        Write(index + "/type", type);
        Write(index + "/level", level);
        Write(index + "/size", size);
        Write(index + "/shared_cpu_map", shared);
    }
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("ostrel_sysfs_" + std::to_string(getpid()));
};

TEST_F(SysfsFolder, EveryLevelInTheKernelsOrderWithItsSharers) {
    Cache("index0", "Data", "1", "48K", "00000000,00000003");
    Cache("index1", "Instruction", "1", "32K", "0003");
    Cache("index2", "Unified", "2", "1024K", "0003");
    Cache("index3", "Unified", "3", "32768K", "00000000,00007fff");
    // Number order puts index10 after index3, where text order would put it right after index1.
    // The words of the map count together: ffff has 16 bits set and ffffffff has 32, which makes
    // the 48 sharers expected below.
    Cache("index10", "Unified", "4", "1M", "ffff,ffffffff");
    Cache("index4", "Unified", "3", "", "0003");     // no size: left out
    Cache("index5", "Unified", "x", "48K", "0003");  // no level
    Cache("index6", "Unified", "2", "48Q", "0003");  // unknown unit
    Write("index7/type", "Data");                    // incomplete
    Write("uevent", "");
    const std::vector<SystemCache> caches = SystemCaches(root);
    ASSERT_EQ(caches.size(), 5u);
    EXPECT_EQ(caches[0].type, "Data");
    EXPECT_EQ(caches[0].sizeBytes, 49152);
    EXPECT_EQ(caches[0].numSharing, 2);
    EXPECT_EQ(caches[3].level, 3);
    EXPECT_EQ(caches[3].sizeBytes, 32 << 20);
    EXPECT_EQ(caches[3].numSharing, 15);
    EXPECT_EQ(caches[4].level, 4);
    EXPECT_EQ(caches[4].sizeBytes, 1 << 20);
    EXPECT_EQ(caches[4].numSharing, 48);
}

TEST_F(SysfsFolder, NoFolderNoCaches) {
    EXPECT_TRUE(SystemCaches(root / "missing").empty());
}

TEST_F(SysfsFolder, ScalingIsAGovernorOtherThanPerformance) {
    EXPECT_FALSE(FrequencyScalingEnabled(root));  // no governors at all
    Write("cpu0/cpufreq/scaling_governor", "performance");
    Write("cpu1/cpufreq/scaling_governor", "performance");
    // The folder name starts with cpu but has no number after it, so its powersave must not count.
    Write("cpufreq/scaling_governor", "powersave");  // not a processor
    EXPECT_FALSE(FrequencyScalingEnabled(root));
    Write("cpu12/cpufreq/scaling_governor", "schedutil");
    EXPECT_TRUE(FrequencyScalingEnabled(root));
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "platform/os_version.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace ostrel {
namespace {

// Checks how the system's name and kernel version are taken from text. One table feeds os-release
// contents to PrettyNameOf, another feeds release strings to SplitKernelRelease. The last test
// does the reverse with the running kernel, checking that the parts QueryOsVersion returns account
// for the release that uname reports.
struct PrettyNameCase {
    const char* osRelease;
    const char* name;
};

class PrettyName : public testing::TestWithParam<PrettyNameCase> {};

TEST_P(PrettyName, IsUnquoted) {
    EXPECT_EQ(PrettyNameOf(GetParam().osRelease), GetParam().name);
}

// Double-quoted values lose their backslash escapes, and a carriage return before the newline is
// not part of the name. A commented line or a longer key such as PRETTY_NAMES does not count;
// without a match the name is empty.
INSTANTIATE_TEST_SUITE_P(
    OsRelease, PrettyName,
    testing::Values(
        PrettyNameCase{"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                       "ID=debian\n",
                       "Debian GNU/Linux 12 (bookworm)"},
        PrettyNameCase{"PRETTY_NAME='Single quoted'", "Single quoted"},
        PrettyNameCase{"PRETTY_NAME=Plain", "Plain"},
        PrettyNameCase{"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n", "Say \"hi\" \\ $HOME"},
        PrettyNameCase{"PRETTY_NAME=\"Windows lines\"\r\nID=x\r\n", "Windows lines"},
        PrettyNameCase{"# PRETTY_NAME=\"comment\"\nPRETTY_NAMES=\"other key\"\nID=x\n", ""},
        PrettyNameCase{"", ""}),
    test::NamedBy([](const auto& c) { return std::string(*c.name ? c.name : "none"); }));

struct ReleaseCase {
    const char* release;
    int major, minor, patch;
    const char* rest;
};

class KernelRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(KernelRelease, SplitsNumbersFromTheRest) {
    OsVersion version;
    // Filled beforehand to show that the split overwrites it, even where the release has nothing
    // after its numbers.
    version.rest = "stale";
    SplitKernelRelease(GetParam().release, version);
    EXPECT_EQ(version.major, GetParam().major);
    EXPECT_EQ(version.minor, GetParam().minor);
    EXPECT_EQ(version.patch, GetParam().patch);
    EXPECT_EQ(version.rest, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Releases, KernelRelease,
                         testing::Values(ReleaseCase{"6.1.0-13-amd64", 6, 1, 0, "13-amd64"},
                                         ReleaseCase{"6.18.44-fc-v5701", 6, 18, 44, "fc-v5701"},
                                         ReleaseCase{"5.15.0", 5, 15, 0, ""},
                                         ReleaseCase{"6.9-rc1", 6, 9, 0, "rc1"},
                                         ReleaseCase{"4.19.0+", 4, 19, 0, ""},
                                         ReleaseCase{"3.10.0.1-x", 3, 10, 0, "1-x"},
                                         ReleaseCase{"", 0, 0, 0, ""}),
    test::NamedBy([](const auto& c) { return std::string(*c.release ? c.release : "empty"); }));

// The parts put back together give the running kernel's release.
TEST(QueryOsVersion, KeepsEveryPartOfTheRunningRelease) {
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    const OsVersion version = QueryOsVersion();
    const std::string numbers = std::to_string(version.major) + "." +
                                std::to_string(version.minor) + "." + std::to_string(version.patch);
    const std::string release = system.release;
    ASSERT_TRUE(release.starts_with(numbers)) << release;
    EXPECT_TRUE(release.ends_with(version.rest)) << release;
    // Only the separator may be lost. For 6.1.0-13-amd64 that is 14 characters less 5 for the
    // numbers and 8 for the rest, which leaves 1.
    EXPECT_LE(release.size() - numbers.size() - version.rest.size(), 1u) << release;
}

}  // namespace
}  // namespace ostrel

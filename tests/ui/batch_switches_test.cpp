// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_switches.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Checks how command-line parameters become the batch switches and what those switches then
// decide. Each SwitchCase row holds parameters and the three flags they must give; the
// parameterized test passes the parameters to ReadBatchSwitches and compares, while
// JoinedParameters turns the same row into the name of its case. The plain tests carry the result
// on to EndsProgram and NeedsOffscreenPlatform.
struct SwitchCase {
    std::vector<std::string> parameters;
    bool c;
    bool b;
    bool v;
    friend void PrintTo(const SwitchCase& test, std::ostream* out) {
        *out << "{";
        // The quotes keep an empty parameter visible in a failure message: {""} prints as { "" },
        // while no parameters print as { }.
        for (const std::string& parameter : test.parameters) *out << " \"" << parameter << "\"";
        *out << " }";
    }
};

class BatchSwitchMatching : public testing::TestWithParam<SwitchCase> {};

TEST_P(BatchSwitchMatching, FindsExactlyTheSwitchesGiven) {
    const SwitchCase& test = GetParam();
    const BatchSwitches switches = ReadBatchSwitches(test.parameters);
    EXPECT_EQ(switches.deleteLogs, test.c);
    EXPECT_EQ(switches.benchAll, test.b);
    EXPECT_EQ(switches.validateAll, test.v);
}

std::string JoinedParameters(const std::vector<std::string>& parameters) {
    std::string joined;
    // An empty parameter becomes "empty" and an empty list "none", so {""} and {} get different
    // texts; {"/C", "-v"} gives "/C -v".
    for (const std::string& parameter : parameters)
        joined += (joined.empty() ? "" : " ") + (parameter.empty() ? "empty" : parameter);
    return joined.empty() ? "none" : joined;
}

// A switch is one prefix, - or /, and exactly one letter in either case. "/CB", "--C" and "\C"
// therefore match nothing, and unknown parameters such as "/X" do not stop later ones from
// counting.
INSTANTIATE_TEST_SUITE_P(
    Parameters, BatchSwitchMatching,
    testing::Values(
        SwitchCase{{}, false, false, false}, SwitchCase{{"-c"}, true, false, false},
        SwitchCase{{"/C"}, true, false, false}, SwitchCase{{"-C"}, true, false, false},
        SwitchCase{{"/c"}, true, false, false}, SwitchCase{{"C"}, false, false, false},
        SwitchCase{{"/CB"}, false, false, false}, SwitchCase{{"--C"}, false, false, false},
        SwitchCase{{"/"}, false, false, false}, SwitchCase{{""}, false, false, false},
        SwitchCase{{"\\C"}, false, false, false}, SwitchCase{{"/X", "/b"}, false, true, false},
        SwitchCase{{"/B", "/V"}, false, true, true}, SwitchCase{{"/C", "-v"}, true, false, true},
        SwitchCase{{"whatever", "-V", "/c", "-B"}, true, true, true}),
    test::NamedBy([](const auto& c) { return JoinedParameters(c.parameters); }));

TEST(BatchSwitches, OnlyBenchAllOrValidateAllEndTheProgram) {
    EXPECT_FALSE(ReadBatchSwitches({"/C"}).EndsProgram());
    EXPECT_TRUE(ReadBatchSwitches({"/B"}).EndsProgram());
    EXPECT_TRUE(ReadBatchSwitches({"/V"}).EndsProgram());
}

TEST(BatchSwitches, OffscreenOnlyForARunWithoutAnyDisplay) {
    const BatchSwitches run = ReadBatchSwitches({"/C", "/B"});
    EXPECT_TRUE(NeedsOffscreenPlatform(run, nullptr, nullptr, nullptr));
    // An empty value counts like an unset one; a single non-empty value among the three is enough
    // for a display.
    EXPECT_TRUE(NeedsOffscreenPlatform(run, "", "", ""));
    EXPECT_FALSE(NeedsOffscreenPlatform(run, nullptr, ":0", nullptr));
    EXPECT_FALSE(NeedsOffscreenPlatform(run, nullptr, nullptr, "wayland-0"));
    EXPECT_FALSE(NeedsOffscreenPlatform(run, "xcb", nullptr, nullptr));
    EXPECT_FALSE(HasDisplay(nullptr, nullptr, nullptr));
    EXPECT_FALSE(HasDisplay("", "", ""));
    EXPECT_TRUE(HasDisplay(nullptr, ":0", nullptr));
    EXPECT_TRUE(HasDisplay("offscreen", nullptr, nullptr));
    // Interactive use needs a screen: without one the program says so and ends.
    EXPECT_FALSE(NeedsOffscreenPlatform(ReadBatchSwitches({"/C"}), nullptr, nullptr, nullptr));
    EXPECT_FALSE(NeedsOffscreenPlatform(ReadBatchSwitches({}), nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
// The full battery on every candidate of the registry: minutes per candidate.
#include <gtest/gtest.h>

#include <string>

#include "app/registry.h"
#include "tests/support/recording_view.h"
#include "validation/validation_run.h"

namespace ostrel {
namespace {

// Runs the battery with its default limits once per built-in candidate and checks what the view
// shows at the end. SelectMoveFunction has to come first, because ValidateButtonClick receives
// only the view and no candidate.
class FullBatteryTest : public testing::TestWithParam<int> {};

TEST_P(FullBatteryTest, CandidatePassesEveryTest) {
    SelectMoveFunction(GetParam());
    test::RecordingView view;
    ValidateButtonClick(view);
    EXPECT_EQ(view.status, "Finished");
    EXPECT_EQ(view.errorColour, kGreen);
    EXPECT_EQ(view.EditText(Control::ErrorEdit), "");
    // This size and the bar's end position both equal the default arrayCopySize.
    EXPECT_EQ(view.EditText(Control::ArraySizeLabeledEdit), "1100000");
    EXPECT_EQ(view.progressMax, 1'100'000);
    EXPECT_EQ(view.progressPosition, 1'100'000);
    EXPECT_EQ(view.progressMin, 0);
    EXPECT_NE(view.EditText(Control::RunTimeEdit), "");
    EXPECT_EQ(view.messageRounds, 0);
}

// Range leaves out its upper bound, so the indices run from 0 to kBuiltInCandidateCount - 1.
// GoogleTest needs the names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Registry, FullBatteryTest, testing::Range(0, kBuiltInCandidateCount),
                         [](const auto& info) { return std::string(Candidates()[info.param].name); });

}  // namespace
}  // namespace ostrel

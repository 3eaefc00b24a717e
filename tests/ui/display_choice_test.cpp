// SPDX-License-Identifier: Apache-2.0
#include "ui/display_choice.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Checks which Qt platforms are tried, in which order, and which display a message names, given
// the batch switches and the display settings. Each row passes through ReadBatchSwitches and
// ChoosePlatform, and later tests hand the resulting choice on to FellBack and the message
// functions. The settings come in as plain values, so no environment is read, no display is opened
// and no application object is needed.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> parameters;
    DisplaySettings settings;
    const char* platforms;
    const char* display;
    friend void PrintTo(const ChoiceCase& test, std::ostream* out) { *out << test.name; }
};

class PlatformChoosing : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PlatformChoosing, WantedThenOffscreen) {
    const ChoiceCase& c = GetParam();
    // A field that a row does not name stays at its default and counts as not set.
    const PlatformChoice choice = ChoosePlatform(ReadBatchSwitches(c.parameters), c.settings);
    EXPECT_EQ(choice.platforms, c.platforms);
    EXPECT_EQ(choice.display, c.display);
}

// A platform set by name comes before everything else, then the display option, then the displays.
// With both an X11 and a Wayland display the session type decides: "x11" leaves Wayland out,
// "wayland" puts it first. "offscreen" is added at the end unless it is already the choice.
// Without any display a batch run goes straight to "offscreen", while the window still tries "xcb"
// first, so that its failure can be reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformChoosing,
    testing::Values(
        ChoiceCase{"BatchWithoutAnyDisplay", {"/V"}, {}, "offscreen", ""},
        ChoiceCase{"BatchWithADisplay", {"-B"}, {.display = ":0"}, "xcb;offscreen", ":0"},
        ChoiceCase{
            "BatchWithTheDisplayOption", {"-B"}, {.displayOption = ":99"}, "xcb;offscreen", ":99"},
        ChoiceCase{"WindowWithoutAnyDisplay", {}, {}, "xcb;offscreen", ""},
        ChoiceCase{"DisplayOptionWins",
                   {},
                   {.display = ":0", .displayOption = ":99"},
                   "xcb;offscreen",
                   ":99"},
        ChoiceCase{"UnknownPlatform",
                   {"/C"},
                   {.qpaPlatform = "bogus", .display = ":0"},
                   "bogus;offscreen",
                   "bogus"},
        ChoiceCase{"OffscreenChosen", {}, {.qpaPlatform = "offscreen"}, "offscreen", "offscreen"},
        ChoiceCase{"ListChosen",
                   {},
                   {.qpaPlatform = "wayland;xcb", .waylandDisplay = "w"},
                   "wayland;xcb;offscreen",
                   "w"},
        ChoiceCase{"WaylandAlone", {}, {.waylandDisplay = "w"}, "wayland;xcb;offscreen", "w"},
        ChoiceCase{"X11SessionWithBoth",
                   {},
                   {.display = ":1", .waylandDisplay = "w", .sessionType = "x11"},
                   "xcb;offscreen",
                   ":1"},
        ChoiceCase{"WaylandSessionWithBoth",
                   {},
                   {.display = ":1", .waylandDisplay = "w", .sessionType = "wayland"},
                   "wayland;xcb;offscreen",
                   "w"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformChoice, FellBackOnlyWhenOffscreenWasNotWanted) {
    const PlatformChoice window = ChoosePlatform({}, {.display = ":99"});
    // The second argument is the platform that was really started: the window wanted a display and
    // got "offscreen".
    EXPECT_TRUE(FellBack(window, "offscreen"));
    EXPECT_FALSE(FellBack(window, "xcb"));
    // Here "offscreen" was asked for by name, and in the next case a batch run without a display
    // had nothing else to try, so neither counts as falling back.
    EXPECT_FALSE(FellBack(ChoosePlatform({}, {.qpaPlatform = "offscreen"}), "offscreen"));
    EXPECT_FALSE(FellBack(ChoosePlatform(ReadBatchSwitches({"/B"}), {}), "offscreen"));
}

TEST(PlatformChoice, TheMessageNamesTheDisplayOrThePlatform) {
    EXPECT_EQ(CannotOpenDisplayMessage(ChoosePlatform({}, {.displayOption = ":99"})),
              "cannot open the display :99");
    EXPECT_EQ(CannotOpenDisplayMessage(ChoosePlatform({}, {.waylandDisplay = "w"})),
              "cannot open the display w");
    // With neither a display nor a platform to name, the message gives the reason instead.
    EXPECT_EQ(CannotOpenDisplayMessage(ChoosePlatform({}, {})),
              "cannot open the display: DISPLAY is not set");
    EXPECT_EQ(CannotOpenDisplayMessage(ChoosePlatform({}, {.qpaPlatform = "bogus"})),
              "cannot open the Qt platform bogus");
    // The window's message is the plain one with a hint added about the modes that need no
    // display.
    EXPECT_EQ(WindowNeedsDisplayMessage(ChoosePlatform({}, {})),
              "cannot open the display: DISPLAY is not set (the window needs a display; "
              "--validate, --bench, --workloads, --scaling, --compare, -B and -V run without one)");
}

TEST(PlatformChoice, DisplayOptionOfTheCommandLine) {
    // Writable arrays, since argv is made of char* and a string literal does not convert to that
    // in C++.
    char program[] = "ostrel", option[] = "-display", value[] = ":99", longOption[] = "--display";
    char* withValue[] = {program, option, value, nullptr};
    EXPECT_STREQ(DisplayOption(3, withValue), ":99");
    char* longForm[] = {program, longOption, value, nullptr};
    EXPECT_STREQ(DisplayOption(3, longForm), ":99");
    char* withoutValue[] = {program, option, nullptr};
    // The option is the last argument, so there is no value to return; argc is 2 here and the slot
    // after it holds only the closing null.
    EXPECT_EQ(DisplayOption(2, withoutValue), nullptr);
}

}  // namespace
}  // namespace ostrel

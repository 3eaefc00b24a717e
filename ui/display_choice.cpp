// SPDX-License-Identifier: Apache-2.0
#include "ui/display_choice.h"

#include <cstring>
#include <string_view>

namespace ostrel {

namespace {

// Decides which Qt platforms to offer and words the message for a display that did not open.
// ChoosePlatform settles the platform list, its first entry and the matching display name in one
// PlatformChoice; FellBack compares that with the platform in use, and the message functions read
// the names from it.
constexpr std::string_view kOffscreen = "offscreen";

std::string Text(const char* value) {
    return value != nullptr ? value : "";
}

std::string FirstOf(const std::string& platforms) {
    return platforms.substr(0, platforms.find(';'));
}

bool Lists(const std::string& platforms, std::string_view platform) {
    for (size_t start = 0; start <= platforms.size();) {
        // A missing ";" gives npos, which min cuts to the end of the text; start then passes the
        // size and the loop stops. Entries must match whole.
        const size_t end = std::min(platforms.find(';', start), platforms.size());
        if (std::string_view(platforms).substr(start, end - start) == platform) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

PlatformChoice ChoosePlatform(const BatchSwitches& switches, const DisplaySettings& settings) {
    const std::string display =
        !Text(settings.displayOption).empty() ? settings.displayOption : Text(settings.display);
    const std::string wayland = Text(settings.waylandDisplay);
    if (NeedsOffscreenPlatform(switches, settings.qpaPlatform, display.c_str(), wayland.c_str()))
        return {std::string(kOffscreen), std::string(kOffscreen), {}};

    // Without a choice of the user's, what Qt itself would take here.
    std::string wanted = Text(settings.qpaPlatform);
    if (wanted.empty()) {
        // With WAYLAND_DISPLAY set, DISPLAY ":0" and session type "x11" the result is "xcb"; with
        // DISPLAY empty it is "wayland;xcb".
        const bool waylandSession = Text(settings.sessionType) == "wayland" || display.empty();
        wanted = !wayland.empty() && waylandSession ? "wayland;xcb" : "xcb";
    }
    PlatformChoice choice;
    // "xcb" becomes "xcb;offscreen"; a list that already names offscreen is kept unchanged.
    choice.platforms = Lists(wanted, kOffscreen) ? wanted : wanted + ";" + std::string(kOffscreen);
    choice.wanted = FirstOf(wanted);
    if (choice.wanted == "xcb")
        choice.display = display;
    else if (choice.wanted == "wayland")
        choice.display = wayland.empty() ? "wayland-0" : wayland;
    else
        choice.display = choice.wanted;
    return choice;
}

const char* DisplayOption(int argc, char** argv) {
    // Stops one short of the end, so argv[i + 1] is a real argument; a trailing "-display" yields
    // nullptr.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            return argv[i + 1];
    return nullptr;
}

bool FellBack(const PlatformChoice& choice, const std::string& platformInUse) {
    // Offscreen that was itself wanted is no fallback.
    return platformInUse == kOffscreen && choice.wanted != kOffscreen;
}

std::string CannotOpenDisplayMessage(const PlatformChoice& choice) {
    if (choice.wanted != "xcb" && choice.wanted != "wayland")
        return "cannot open the Qt platform " + choice.wanted;
    if (choice.display.empty()) return "cannot open the display: DISPLAY is not set";
    return "cannot open the display " + choice.display;
}

std::string WindowNeedsDisplayMessage(const PlatformChoice& choice) {
    return CannotOpenDisplayMessage(choice) +
           " (the window needs a display; --validate, --bench, --workloads, --scaling, --compare, -B"
           " and -V run without one)";
}

}  // namespace ostrel

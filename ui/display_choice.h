// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which Qt platform the windows open on. Qt aborts the process when the
// platform it is given cannot be opened (a display without a server, an
// unknown platform name); offered a list, it takes the first that opens. So
// the wanted platform always has the offscreen one behind it: a batch run goes
// on there, the window says which display it could not open.
#include <string>

#include "ui/batch_switches.h"

namespace ostrel {

// What the environment and the command line say about the display. Each
// value is nullptr or empty when not given.
struct DisplaySettings {
    const char* qpaPlatform = nullptr;     // QT_QPA_PLATFORM
    const char* display = nullptr;         // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* sessionType = nullptr;     // XDG_SESSION_TYPE
    const char* displayOption = nullptr;   // Qt's -display argument, which wins over DISPLAY
};

struct PlatformChoice {
    std::string platforms;  // for QT_QPA_PLATFORM: the wanted ones, then "offscreen"
    std::string wanted;     // the first wanted platform
    std::string display;    // the display the wanted platform opens, or the platform's name
};

PlatformChoice ChoosePlatform(const BatchSwitches& switches, const DisplaySettings& settings);

// The value of the -display argument (also --display, as Qt takes it), or nullptr.
const char* DisplayOption(int argc, char** argv);

// Whether Qt took the offscreen platform because the wanted one did not open.
bool FellBack(const PlatformChoice& choice, const std::string& platformInUse);

// "cannot open the display :99", saying what is missing when nothing names a display,
// or "cannot open the Qt platform NAME" for a platform that is no display's.
std::string CannotOpenDisplayMessage(const PlatformChoice& choice);

// The program's message for a window without a display: the above and what runs without one.
std::string WindowNeedsDisplayMessage(const PlatformChoice& choice);

}  // namespace ostrel

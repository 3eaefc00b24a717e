// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command-line switches of the batch mode: C, B and V, each written with
// "-" or "/" in front, letter case ignored.
#include <string>
#include <vector>

namespace ostrel {

// letter: 'C', 'B' or 'V'. True when one parameter is "-" or "/" followed by exactly that letter.
bool HasBatchSwitch(const std::vector<std::string>& parameters, char letter);

struct BatchSwitches {
    bool deleteLogs = false;   // C
    bool benchAll = false;     // B
    bool validateAll = false;  // V, ignored when B is given
    // A run that ends the program by itself.
    bool EndsProgram() const { return benchAll || validateAll; }
};

BatchSwitches ReadBatchSwitches(const std::vector<std::string>& parameters);

// A display to open the window on, or a platform the user chose for Qt.
bool HasDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay);

// A batch run that ends by itself needs no screen: without a display (and
// without a platform chosen by the user) it runs on Qt's offscreen platform.
bool NeedsOffscreenPlatform(const BatchSwitches& switches, const char* qpaPlatform,
                            const char* display, const char* waylandDisplay);

}  // namespace ostrel

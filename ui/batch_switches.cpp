// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_switches.h"

#include <algorithm>
#include <cctype>

#include "cli/command_line.h"

namespace ostrel {

namespace {

// Finds the one-letter batch switches among the parameters and decides whether a run can do
// without a screen. An environment value counts as set only if it is neither null nor empty, so an
// empty display variable is the same as none.
bool IsSet(const char* variable) {
    return variable != nullptr && variable[0] != '\0';
}

bool IsSwitch(const std::string& parameter, char letter) {
    return BatchSwitchLetter(parameter) == std::toupper(static_cast<unsigned char>(letter));
}

}  // namespace

bool HasBatchSwitch(const std::vector<std::string>& parameters, char letter) {
    return std::ranges::any_of(
        parameters, [&](const std::string& parameter) { return IsSwitch(parameter, letter); });
}

BatchSwitches ReadBatchSwitches(const std::vector<std::string>& parameters) {
    // The values fill the struct by position, so their order must follow its fields.
    return {HasBatchSwitch(parameters, 'C'), HasBatchSwitch(parameters, 'B'),
            HasBatchSwitch(parameters, 'V')};
}

bool HasDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    return IsSet(qpaPlatform) || IsSet(display) || IsSet(waylandDisplay);
}

bool NeedsOffscreenPlatform(const BatchSwitches& switches, const char* qpaPlatform,
                            const char* display, const char* waylandDisplay) {
    // Deleting logs alone does not end the program, so C without B or V gives false even without a
    // display.
    return switches.EndsProgram() && !HasDisplay(qpaPlatform, display, waylandDisplay);
}

}  // namespace ostrel

#include "ui/batch_switches.h"

#include <cctype>

namespace ostrel {

namespace {

bool IsSet(const char* variable) {
    return variable != nullptr && variable[0] != '\0';
}

}  // namespace

bool HasBatchSwitch(const std::vector<std::string>& parameters, char letter) {
    const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    for (const std::string& parameter : parameters) {
        if (parameter.size() == 2 && (parameter[0] == '-' || parameter[0] == '/') &&
            upper(parameter[1]) == upper(letter))
            return true;
    }
    return false;
}

BatchSwitches ReadBatchSwitches(const std::vector<std::string>& parameters) {
    return {HasBatchSwitch(parameters, 'C'), HasBatchSwitch(parameters, 'B'),
            HasBatchSwitch(parameters, 'V')};
}

bool HasDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    return IsSet(qpaPlatform) || IsSet(display) || IsSet(waylandDisplay);
}

bool NeedsOffscreenPlatform(const BatchSwitches& switches, const char* qpaPlatform,
                            const char* display, const char* waylandDisplay) {
    return switches.EndsProgram() && !HasDisplay(qpaPlatform, display, waylandDisplay);
}

}  // namespace ostrel

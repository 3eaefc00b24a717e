#include <exception>
#include <iostream>

#include "app/startup.h"
#include "cli/headless_command.h"
#include "platform/x87.h"
#include "ui/command_line.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    ostrel::InitProcessFpu();
    ostrel::InitializeModules();
    if (const auto exitCode = ostrel::RunHeadlessCommand(argc, argv, std::cout, std::cerr))
        return *exitCode;
    if (const auto exitCode = ostrel::RunInformationOptions(argc, argv, std::cout, std::cerr))
        return *exitCode;
    try {
        return ostrel::RunWindows(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

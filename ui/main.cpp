#include <exception>
#include <iostream>

#include "app/startup.h"
#include "platform/x87.h"
#include "ui/command_line.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    ostrel::InitProcessFpu();
    ostrel::InitializeModules();
    const ostrel::CommandLine commandLine =
        ostrel::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine.problems.empty()) {
        for (const std::string& problem : commandLine.problems)
            std::cerr << "ostrel: " << problem << "\n";
        std::cerr << "Try 'ostrel --help' for more information.\n";
        return 2;
    }
    if (const auto exitCode = ostrel::RunInformationOptions(commandLine, std::cout, std::cerr))
        return *exitCode;
    try {
        return ostrel::RunWindows(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

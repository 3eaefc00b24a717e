#include <exception>
#include <iostream>

#include "app/startup.h"
#include "ui/command_line.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    ostrel::StartProgram();
    if (const auto exitCode = ostrel::RunInformationOptions(argc, argv, std::cout, std::cerr))
        return *exitCode;
    try {
        return ostrel::RunWindows(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

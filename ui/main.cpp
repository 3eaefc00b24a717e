#include <cstdio>
#include <iostream>

#include "platform/x87.h"
#include "app/startup.h"
#include "ui/command_line.h"

int main(int argc, char** argv) {
    ostrel::InitProcessFpu();
    ostrel::InitializeModules();
    if (const auto exitCode = ostrel::RunInformationOptions(argc, argv, std::cout, std::cerr))
        return *exitCode;
    std::puts("Ostrel 9.4.1: the window is not built yet; run the tests with scripts/test.sh.");
    return 0;
}

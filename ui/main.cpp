#include <stdlib.h>

#include <exception>
#include <iostream>

#include "app/candidate_library.h"
#include "app/startup.h"
#include "platform/x87.h"
#include "ui/command_line.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    ostrel::InitProcessFpu();
    ostrel::InitializeModules();
    if (const auto exitCode = ostrel::RunInformationOptions(argc, argv, std::cout, std::cerr))
        return *exitCode;
    // The candidate libraries join the registry before anything reads it.
    std::vector<std::string> parameters(argv + 1, argv + argc);
    const std::vector<std::string> loadErrors =
        ostrel::LoadCandidateLibraries(ostrel::CandidateLibraryFiles(
            ostrel::TakeCandidatesOptions(parameters), getenv("OSTREL_CANDIDATES")));
    for (const std::string& error : loadErrors) std::cerr << "ostrel: " << error << "\n";
    try {
        return ostrel::RunWindows(argc, argv, parameters, loadErrors);
    } catch (const std::exception& error) {
        std::cerr << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

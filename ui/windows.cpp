#include "ui/windows.h"

#include <stdlib.h>

#include <iostream>
#include <stdexcept>

#include <QApplication>

#include "app/candidate_library.h"
#include "app/startup.h"
#include "ui/batch_switches.h"
#include "ui/command_line.h"
#include "ui/designed_look.h"

namespace ostrel {

Windows::Windows(const CaptionTexts& caption, AppState state, std::vector<std::string> parameters,
                 RunSettings settings)
    : main(caption, std::move(state), std::move(parameters), std::move(settings)),
      options(
          &main, [this] { main.SortReport(); },
          [this](const std::string& message) { main.ShowError(message); }) {
    main.AttachOptions(options);
}

void ShowLoadErrors(TMainForm& main, const std::vector<std::string>& errors) {
    if (errors.empty()) return;
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "\n") + error;
    QMetaObject::invokeMethod(
        &main, [&main, text] { main.ShowError(text); }, Qt::QueuedConnection);
}

int RunWindows(int argc, char** argv) {
    // Qt takes its own options out of argv; the batch switches are read first.
    std::vector<std::string> parameters(argv + 1, argv + argc);
    const std::vector<std::string> libraries =
        CandidateLibraryFiles(TakeCandidatesOptions(parameters), getenv("OSTREL_CANDIDATES"));
    const char* platform = getenv("QT_QPA_PLATFORM");
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (NeedsOffscreenPlatform(ReadBatchSwitches(parameters), platform, display, wayland)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (!HasDisplay(platform, display, wayland)) {
        // Qt would abort; say what is missing instead.
        throw std::runtime_error(
            "no display to open the window on (DISPLAY is not set); -B and -V run without one");
    }

    const std::vector<std::string> loadErrors = LoadCandidateLibraries(libraries);
    for (const std::string& error : loadErrors) std::cerr << "ostrel: " << error << "\n";

    QApplication application(argc, argv);
    QApplication::setApplicationName("Ostrel");
    QApplication::setStyle("Fusion");
    QApplication::setFont(DesignedFont());

    Windows windows(HostCaptionTexts(), HostAppState(), parameters);
    windows.main.show();
    // A batch run that ends by itself must not wait for the box to be closed.
    if (!ReadBatchSwitches(parameters).EndsProgram()) ShowLoadErrors(windows.main, loadErrors);
    return QApplication::exec();
}

}  // namespace ostrel

#include "ui/windows.h"

#include <stdlib.h>

#include <stdexcept>

#include <QApplication>

#include "app/startup.h"
#include "ui/batch_switches.h"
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

int RunWindows(int argc, char** argv, const std::vector<std::string>& parameters,
               const std::vector<std::string>& loadErrors) {
    // Qt takes its own options out of argv; parameters is a copy made before.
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

// SPDX-License-Identifier: Apache-2.0
// Makes the README's picture: the main window after one benchmark of the
// selected candidate, painted by the program itself.
//
//   ostrel_screenshot FILE.png [NAME]      (default: the first candidate)
#include <QApplication>
#include <cstdio>

#include "app/startup.h"
#include "cli/candidate_selection.h"
#include "ui/designed_look.h"
#include "ui/windows.h"
#include "ui/runtime_folder.h"

int main(int argc, char** argv) {
    using namespace ostrel;
    // A wrong call or an unknown candidate ends with 2, a picture that cannot be written with 1.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: ostrel_screenshot FILE.png [NAME]\n");
        return 2;
    }
    StartProgram();
    int candidate = 0;
    try {
        // Only the first of the selected candidates is used.
        if (argc > 2) candidate = SelectCandidates({argv[2]}).front();
    } catch (const UnknownCandidate& unknown) {
        std::fprintf(stderr, "ostrel_screenshot: no candidate %s\n", unknown.name.c_str());
        return 2;
    }
    // This has to come before the QApplication, because Qt looks for the runtime folder as it
    // starts.
    ProvidePrivateRuntimeFolder();
    QApplication application(argc, argv);
    ApplyDesignedLook();

    Windows windows(HostCaptionTexts(), HostAppState(), {});
    windows.main.show();
    QCoreApplication::processEvents();
    windows.main.SelectSelectorItem(candidate);
    // The change handler is called explicitly after the selection, so that it has run before the
    // benchmark starts.
    windows.main.RunCommand([&] {
        windows.main.FunctionSelectComboBoxChange();
        windows.main.BenchmarkButtonClick();
    });
    // Pending layout and paint events are handled first, so that the grab shows the window as the
    // run left it.
    QCoreApplication::processEvents();
    if (!windows.main.grab().save(argv[1])) {
        std::fprintf(stderr, "ostrel_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

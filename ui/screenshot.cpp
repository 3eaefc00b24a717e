// Makes the README's picture: the main window after one benchmark of the
// selected candidate, painted by the program itself.
//
//   ostrel_screenshot FILE.png [candidate index]
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "ui/designed_look.h"
#include "ui/windows.h"
#include "ui/runtime_folder.h"

int main(int argc, char** argv) {
    using namespace ostrel;
    if (argc < 2) {
        std::fprintf(stderr, "usage: ostrel_screenshot FILE.png [candidate index]\n");
        return 2;
    }
    StartProgram();
    ProvidePrivateRuntimeFolder();
    QApplication application(argc, argv);
    ApplyDesignedLook();

    Windows windows(HostCaptionTexts(), HostAppState(), {});
    windows.main.show();
    QCoreApplication::processEvents();
    if (argc > 2) windows.main.SelectSelectorItem(std::atoi(argv[2]));
    windows.main.RunCommand([&] {
        windows.main.FunctionSelectComboBoxChange();
        windows.main.BenchmarkButtonClick();
    });
    QCoreApplication::processEvents();
    if (!windows.main.grab().save(argv[1])) {
        std::fprintf(stderr, "ostrel_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: Apache-2.0
#include "tests/ui/qt_support.h"
#include "ui/runtime_folder.h"

namespace ostrel::test {

// Gives the window tests one shared application object, fixed host texts and state, and timers
// that act from inside the event loop. Widgets and timers need the application, so a test calls
// TestApplication before anything else here. WhenTrue polls every millisecond and ModalWatcher
// every five; both keep working while a modal window blocks its caller, because that window's
// exec() runs the same event loop.
QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    ProvidePrivateRuntimeFolder();
    // Never destroyed: at exit Qt's own globals may be gone before it.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

CaptionTexts TestCaption() {
    return {"GCC 12.2.0", "R- Q- O+", "Blended_SSE2", "Intel MMX SSE SSE2 SSE3"};
}

AppState TestState() {
    return MakeAppState(
        "Blended_SSE2_Intel_F6_M15", "9.4.1", 2048,
        {"ostrel", "9.4.1", "R- Q- O+", "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64",
         "Test CPU", "Intel MMX SSE SSE2 SSE3"});
}

void WhenTrue(std::function<bool()> condition, std::function<void()> action) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, condition = std::move(condition),
                                               action = std::move(action)] {
        if (!condition()) return;
        // Stopped before action runs, since action may enter an event loop of its own, where the
        // timer would fire again. It is deleted later because this code is still being called from
        // its signal.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start(1);
}

ModalWatcher::ModalWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start(5);
}

void ModalWatcher::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // A handler replaces the default answer entirely: nothing is recorded, and a window it leaves
    // open is handed to it again at the next tick.
    if (onModal) {
        onModal(*modal);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back({box->icon(), box->windowTitle().toStdString(), box->text().toStdString()});
        box->done(QMessageBox::Ok);
    }
}

}  // namespace ostrel::test

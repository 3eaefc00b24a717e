#include "tests/ui/qt_support.h"

namespace ostrel::test {

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

HostTexts TestHost() {
    HostTexts host;
    host.compilerText = "GCC 12.2.0";
    host.buildSettingsText = "R- Q- O+";
    host.programVersionText = "9.4.1";
    host.targetName = "Blended_SSE2";
    host.cpuFeatureText = "Intel MMX SSE SSE2 SSE3";
    host.fileNameStem = "Blended_SSE2_Intel_F6_M15";
    host.osVersionText = "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64";
    host.cpuDescriptionText = "Test CPU";
    host.programFileName = "ostrel";
    host.l2KB = 2048;
    return host;
}

ModalWatcher::ModalWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start(5);
}

void ModalWatcher::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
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

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Qt side of the window tests: one application object, fixed host texts,
// and a watcher that answers the modal boxes a command opens.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "ui/window_caption.h"

namespace ostrel::test {

// Made on first use, after main() has set the x87 control word.
QApplication& TestApplication();

// What a machine of class Blended_SSE2 would tell.
CaptionTexts TestCaption();
AppState TestState();

// Runs action once, from the event loop, as soon as condition holds: tests act at a
// step of a run rather than after a time, which a busy machine would move.
void WhenTrue(std::function<bool()> condition, std::function<void()> action);

// While it lives, every modal window that opens is handed to onModal; by
// default message boxes are recorded (title and text) and closed.
class ModalWatcher {
  public:
    struct Box {
        QMessageBox::Icon icon;
        std::string title;
        std::string text;
    };

    ModalWatcher();
    std::vector<Box> boxes;
    std::function<void(QWidget&)> onModal;

  private:
    void Check();
    QTimer timer_;
};

}  // namespace ostrel::test

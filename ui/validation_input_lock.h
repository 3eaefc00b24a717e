// SPDX-License-Identifier: Apache-2.0
#pragma once
// During a validation the message loop turns for the window system's sake only:
// covered parts are redrawn, the page tabs switch and a close request ends the
// run. The run reacts to no other input, so all other input is dropped rather
// than left to act once the run is over.
#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace ostrel {

class ValidationInputLock : public QObject {
  public:
    // allowed: the widgets that, with everything inside them, still take input.
    explicit ValidationInputLock(const std::vector<QWidget*>& allowed);
    ~ValidationInputLock() override;

    ValidationInputLock(const ValidationInputLock&) = delete;
    ValidationInputLock& operator=(const ValidationInputLock&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Allowed(const QWidget& widget) const;

    std::vector<QPointer<QWidget>> allowed_;
};

}  // namespace ostrel

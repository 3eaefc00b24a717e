// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the window looks while a run goes on: a busy cursor over it, except over
// the controls that still work, and the commands the run ignores greyed. All
// as before once the run ends, the focus included.
#include <QPointer>
#include <QWidget>
#include <vector>

namespace ostrel {

class BusyLook {
  public:
    // ignored: greyed for the run; working: keep the ordinary cursor.
    BusyLook(QWidget& window, const std::vector<QWidget*>& ignored,
             const std::vector<QWidget*>& working);
    ~BusyLook();

    BusyLook(const BusyLook&) = delete;
    BusyLook& operator=(const BusyLook&) = delete;

  private:
    QPointer<QWidget> window_;
    std::vector<QPointer<QWidget>> greyed_;
    std::vector<QPointer<QWidget>> working_;
    QPointer<QWidget> focus_;
};

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "ui/busy_look.h"

#include <QApplication>

namespace ostrel {

BusyLook::BusyLook(QWidget& window, const std::vector<QWidget*>& ignored,
                   const std::vector<QWidget*>& working)
    : window_(&window), focus_(window.focusWidget()) {
    window.setCursor(Qt::WaitCursor);
    for (QWidget* widget : working) {
        widget->setCursor(Qt::ArrowCursor);
        working_.emplace_back(widget);
    }
    // A greyed control would hand the focus on to the next one, a result field
    // say; the window keeps it instead, where keys do nothing.
    for (QWidget* widget : ignored)
        if (focus_ != nullptr && (widget == focus_ || widget->isAncestorOf(focus_)))
            window.setFocus(Qt::OtherFocusReason);
    // Only what is enabled now is enabled again afterwards.
    for (QWidget* widget : ignored) {
        if (!widget->isEnabled()) continue;
        widget->setEnabled(false);
        greyed_.emplace_back(widget);
    }
}

BusyLook::~BusyLook() {
    for (const QPointer<QWidget>& widget : greyed_)
        if (widget != nullptr) widget->setEnabled(true);
    for (const QPointer<QWidget>& widget : working_)
        if (widget != nullptr) widget->unsetCursor();
    if (window_ != nullptr) window_->unsetCursor();
    // A greyed button that had the focus gave it away; it gets it back.
    if (focus_ != nullptr && focus_->isEnabled() && focus_->isVisible())
        focus_->setFocus(Qt::OtherFocusReason);
}

}  // namespace ostrel

// SPDX-License-Identifier: Apache-2.0
#include "ui/validation_input_lock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ostrel {

namespace {

// Drops mouse, key, touch, tablet and drag events for as long as a lock object lives, except at
// the allowed widgets and their children. The constructor hooks the lock into the application,
// eventFilter sorts by event type and then by target, and the destructor unhooks it.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

ValidationInputLock::ValidationInputLock(const std::vector<QWidget*>& allowed)
    : allowed_(allowed.begin(), allowed.end()) {
    QCoreApplication::instance()->installEventFilter(this);
}

ValidationInputLock::~ValidationInputLock() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ValidationInputLock::Allowed(const QWidget& widget) const {
    // The guarded pointers turn null when their widget is deleted, so a widget that goes away
    // during the run is skipped.
    for (const QPointer<QWidget>& allowed : allowed_)
        if (allowed != nullptr && (allowed == &widget || allowed->isAncestorOf(&widget)))
            return true;
    return false;
}

// Input reaches a window first and then the widget under it (or with the
// focus); it is judged at the widget.
bool ValidationInputLock::eventFilter(QObject* watched, QEvent* event) {
    // Paint, timer and close events pass, as does input still addressed to a window object that is
    // no widget.
    if (!IsUserInput(event->type()) || !watched->isWidgetType()) return false;
    // True ends the event here, and the widget never receives it.
    return !Allowed(*static_cast<QWidget*>(watched));
}

}  // namespace ostrel

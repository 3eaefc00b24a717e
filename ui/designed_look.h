// SPDX-License-Identifier: Apache-2.0
#pragma once
// What both windows share of their designed look.
#include <QFont>
#include <QPushButton>
#include <QWidget>

namespace ostrel {

// 8 points, 11 pixels high, in Liberation Sans, whose metrics come close to the
// designed sans font; where it is missing, another sans font no wider than it.
QFont DesignedFont();

// The application's name, the Fusion style and the designed font, once the
// application object exists: what every program showing the windows sets.
void ApplyDesignedLook();

// The same font for paper: 8 points, however fine the printer's resolution.
QFont PrintedFont();

// The standard Close button: the Close caption and picture; no focus frame games.
QPushButton* MakeCloseButton(QWidget* parent);

// The tooltip colours every edit field of the main window uses.
void UseTooltipColours(QWidget& widget);

}  // namespace ostrel

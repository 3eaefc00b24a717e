// SPDX-License-Identifier: Apache-2.0
#pragma once
// A tooltip that shows a long result text whole: a block of bounded width
// instead of one line as wide as the screen.
#include <QString>

namespace ostrel {

// Rich text that wraps after each ";" of the lists (and "/" of the address
// pairs), never inside a number.
QString WrappedToolTip(const QString& text);

}  // namespace ostrel

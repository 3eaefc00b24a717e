// SPDX-License-Identifier: Apache-2.0
#include "ui/wrapped_tooltip.h"

namespace ostrel {

QString WrappedToolTip(const QString& text) {
    constexpr QChar kBreakHere(0x200B);  // zero-width space: a place to wrap, not seen
    QString wrapped = text.toHtmlEscaped();
    for (const QChar separator : {QChar(';'), QChar('/')})
        wrapped.replace(separator, QString(separator) + kBreakHere);
    // A tooltip in rich text is laid out at most some 80 characters wide.
    return "<p style=\"white-space:pre-wrap\">" + wrapped + "</p>";
}

}  // namespace ostrel

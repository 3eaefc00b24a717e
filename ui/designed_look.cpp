// SPDX-License-Identifier: Apache-2.0
#include "ui/designed_look.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

namespace ostrel {

QFont DesignedFont() {
    constexpr const char* kDesignedFamily = "Liberation Sans";
    QFont font(kDesignedFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    if (QFontInfo(font).family() == kDesignedFamily) return font;
    // The controls keep their designed places, so a wider fallback (DejaVu Sans on
    // a plain desktop) is made smaller until the longest label is no wider than it
    // is in the designed font.
    constexpr const char* kLongestLabel = "NoOfMBytesPerSecAverage";
    constexpr int kDesignedWidth = 139;
    constexpr int kSmallest = 8;
    while (font.pixelSize() > kSmallest &&
           QFontMetrics(font).horizontalAdvance(kLongestLabel) > kDesignedWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void ApplyDesignedLook() {
    QApplication::setApplicationName("Ostrel");
    QApplication::setStyle("Fusion");
    QApplication::setFont(DesignedFont());
}

QFont PrintedFont() {
    QFont font = DesignedFont();
    // Replaces the pixel size set by DesignedFont, as a QFont holds only one of the two.
    font.setPointSize(8);
    return font;
}

// The parent must not be null: its style supplies the icon, and it owns the button.
QPushButton* MakeCloseButton(QWidget* parent) {
    auto* button = new QPushButton(parent->style()->standardIcon(QStyle::SP_DialogCloseButton),
                                   QPushButton::tr("&Close"), parent);
    button->setObjectName("CloseBitBtn");
    return button;
}

void UseTooltipColours(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    widget.setPalette(palette);
}

}  // namespace ostrel

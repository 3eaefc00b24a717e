/*
 * Sets up the shared font, style, button and colours for the windows. The screen and paper fonts
 * both start from DesignedFont, so a change of family there reaches both.
 */
#include "ui/designed_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace ostrel {

QFont DesignedFont() {
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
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

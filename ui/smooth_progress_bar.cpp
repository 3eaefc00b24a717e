// SPDX-License-Identifier: Apache-2.0
#include "ui/smooth_progress_bar.h"

#include <QPainter>
#include <algorithm>

namespace ostrel {

// Takes a new position while updates are off, so the setters paint nothing; turning updates on
// again schedules one paint, which draws the bar as flat rectangles.
void SmoothProgressBar::SetPosition(int minimum, int maximum, int position) {
    setUpdatesEnabled(false);
    setRange(minimum, std::max(minimum, maximum));
    // The position stays inside the range, as the designed progress bar keeps it.
    setValue(std::clamp(position, this->minimum(), this->maximum()));
    setUpdatesEnabled(true);
}

void SmoothProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    painter.fillRect(inside, palette().color(QPalette::Base));
    // Subtracted in 64 bits because extreme limits would overflow an int. An empty range stops
    // here, before the division.
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0) return;
    // Multiplied before dividing: 200 pixels at 25 of 0 to 50 give 100.
    const int filled = static_cast<int>(inside.width() * (qint64(value()) - minimum()) / span);
    painter.fillRect(QRect(inside.topLeft(), QSize(filled, inside.height())),
                     palette().color(QPalette::Highlight));
}

}  // namespace ostrel

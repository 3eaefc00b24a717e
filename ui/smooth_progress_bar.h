// SPDX-License-Identifier: Apache-2.0
#pragma once
// ProgressBar1: a smooth bar in a sunken frame. The style's own bar is painted
// with gradients and costs more than a validation can spare at every frame.
#include <QProgressBar>

namespace ostrel {

class SmoothProgressBar : public QProgressBar {
  public:
    using QProgressBar::QProgressBar;

    // The position at once, without the bar's own immediate repaint: it is
    // painted with the rest of the window.
    void SetPosition(int minimum, int maximum, int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ostrel

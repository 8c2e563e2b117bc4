#pragma once
#include <QProgressBar>

// The position bar. A maximum of 0 means no song is loaded; Qt would draw that range as a busy
// animation, so it is drawn as an empty bar instead.
class TSongProgressBar : public QProgressBar {
public:
  using QProgressBar::QProgressBar;

protected:
  void paintEvent(QPaintEvent* Event) override;
};

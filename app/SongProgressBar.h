#pragma once
#include <QProgressBar>

#include <functional>

// The position bar. A maximum of 0 means no song is loaded; Qt would draw that range as a busy
// animation, so it is drawn as an empty bar instead. Mouse presses, moves and releases go to
// the window's seek handlers with the button and the horizontal position in pixels.
class TSongProgressBar : public QProgressBar {
public:
  using QProgressBar::QProgressBar;

  using TMouseHandler = std::function<void(Qt::MouseButton Button, int X)>;
  TMouseHandler OnMouseDown, OnMouseMove, OnMouseUp;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
};

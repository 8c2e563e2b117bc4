#pragma once
#include <QProgressBar>

#include <functional>

// The position bar. A maximum of 0 means no song is loaded; Qt would draw that range as a busy
// animation, so it is drawn as an empty bar instead. Mouse presses, moves and releases go to
// the window's seek handlers with the button and the horizontal position in pixels. Hovering
// shows the position and the length as minutes and seconds while a song is loaded.
class TSongProgressBar : public QProgressBar {
public:
  explicit TSongProgressBar(QWidget* Parent = nullptr);

  // "1:05 / 3:45" (with hours, "1:02:05 / 2:00:00", for songs of an hour or more); empty while
  // no song is loaded.
  QString PositionText() const;

  using TMouseHandler = std::function<void(Qt::MouseButton Button, int X)>;
  TMouseHandler OnMouseDown, OnMouseMove, OnMouseUp;

protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  QString ShownTip; // the text of the tip this bar last showed
};

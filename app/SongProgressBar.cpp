/*
 * Draws the position bar and passes the mouse on: a collapsed range is drawn as an empty bar, and
 * presses, moves and releases go to whichever handlers are set.
 */
#include "app/SongProgressBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>

void TSongProgressBar::paintEvent(QPaintEvent* Event) {
  if (maximum() != minimum()) {
    QProgressBar::paintEvent(Event);
    return;
  }
  QPainter Painter(this);
  QStyleOptionProgressBar Option;
  initStyleOption(&Option);
  // A range of 0 to 1 at 0 draws an empty groove instead of Qt's busy animation.
  Option.minimum = 0;
  Option.maximum = 1;
  Option.progress = 0;
  style()->drawControl(QStyle::CE_ProgressBar, &Option, &Painter, this);
}

namespace {
void Forward(const TSongProgressBar::TMouseHandler& Handler, Qt::MouseButton Button,
             const QMouseEvent* Event) {
  // Unset handlers drop the event; the x position is truncated to whole pixels.
  if (Handler)
    Handler(Button, static_cast<int>(Event->position().x()));
}
} // namespace

void TSongProgressBar::mousePressEvent(QMouseEvent* Event) {
  Forward(OnMouseDown, Event->button(), Event);
}

void TSongProgressBar::mouseMoveEvent(QMouseEvent* Event) {
  Forward(OnMouseMove, Qt::NoButton, Event);
}

void TSongProgressBar::mouseReleaseEvent(QMouseEvent* Event) {
  Forward(OnMouseUp, Event->button(), Event);
}

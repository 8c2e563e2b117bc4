#include "app/SongProgressBar.h"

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
  Option.minimum = 0;
  Option.maximum = 1;
  Option.progress = 0;
  style()->drawControl(QStyle::CE_ProgressBar, &Option, &Painter, this);
}

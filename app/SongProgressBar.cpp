#include "app/SongProgressBar.h"

#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QToolTip>

#include <algorithm>

namespace {

// Whole seconds of Ms as "m:ss", or "h:mm:ss" when WithHours.
QString Clock(int Ms, bool WithHours) {
  const int Seconds = std::max(Ms, 0) / 1000;
  const QString SecondsText = QStringLiteral("%1").arg(Seconds % 60, 2, 10, QLatin1Char('0'));
  if (!WithHours)
    return QStringLiteral("%1:%2").arg(Seconds / 60).arg(SecondsText);
  return QStringLiteral("%1:%2:%3")
      .arg(Seconds / 3600)
      .arg((Seconds / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(SecondsText);
}

} // namespace

TSongProgressBar::TSongProgressBar(QWidget* Parent) : QProgressBar(Parent) {
  // A tip already showing follows the position as the timer moves it.
  connect(this, &QProgressBar::valueChanged, this, [this] {
    if (ShownTip.isEmpty() || !QToolTip::isVisible() || QToolTip::text() != ShownTip)
      return; // no tip of this bar is showing
    ShownTip = PositionText();
    QToolTip::showText(QCursor::pos(), ShownTip, this); // an empty text hides it
  });
}

QString TSongProgressBar::PositionText() const {
  if (maximum() <= 0)
    return {};
  const bool WithHours = maximum() >= 3600 * 1000;
  return Clock(value(), WithHours) + QStringLiteral(" / ") + Clock(maximum(), WithHours);
}

bool TSongProgressBar::event(QEvent* Event) {
  if (Event->type() != QEvent::ToolTip)
    return QProgressBar::event(Event);
  const QString Text = PositionText();
  if (Text.isEmpty()) {
    ShownTip.clear();
    QToolTip::hideText();
    Event->ignore();
  } else {
    ShownTip = Text;
    QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), Text, this);
  }
  return true;
}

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

namespace {
void Forward(const TSongProgressBar::TMouseHandler& Handler, Qt::MouseButton Button,
             const QMouseEvent* Event) {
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

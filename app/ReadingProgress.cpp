#include "app/ReadingProgress.h"

#include <QProgressBar>
#include <QWidget>

#include <algorithm>

TReadingProgress::TReadingProgress(QWidget* Over) : Over(Over) {
  Started.start();
}

TReadingProgress::~TReadingProgress() {
  delete Bar;
}

QString TReadingProgress::Text(std::size_t Done, std::size_t Total, const QLocale& Locale) {
  // The C locale groups no digits; 50,000 songs read better grouped.
  const QLocale Numbers = Locale.language() == QLocale::C ? QLocale(QLocale::English) : Locale;
  return QStringLiteral("Reading songs: %1 of %2")
      .arg(Numbers.toString(static_cast<qulonglong>(Done)),
           Numbers.toString(static_cast<qulonglong>(Total)));
}

void TReadingProgress::Update(std::size_t Done, std::size_t Total) {
  if (Started.elapsed() < ShowAfter.count())
    return;
  const bool First = Bar == nullptr;
  if (!First && Started.elapsed() - PaintedAt < PaintEvery.count())
    return;
  if (First) {
    QWidget* Window = Over->window();
    Bar = new QProgressBar(Window);
    Bar->setObjectName(QStringLiteral("ProgBarReading"));
    Bar->setTextVisible(true);
    Bar->setAlignment(Qt::AlignCenter);
    Bar->setRange(0, 1000);
    const QRect Area(Over->mapTo(Window, QPoint(0, 0)), Over->size());
    const int Width = std::min(Area.width() - 20, 420);
    const int Height = Bar->sizeHint().height();
    Bar->setGeometry(Area.x() + (Area.width() - Width) / 2, Area.y() + (Area.height() - Height) / 2,
                     Width, Height);
  }
  // The text first: a bar paints itself at once when its value moves far enough.
  Bar->setFormat(Text(Done, Total, QLocale()));
  // In thousandths, since a bar's range is an int.
  Bar->setValue(Total == 0 ? 0 : static_cast<int>(Done * 1000 / Total));
  if (First) {
    Bar->show();
    Bar->raise();
  }
  PaintedAt = Started.elapsed();
  // Paints now, without the event loop.
  Bar->repaint();
}

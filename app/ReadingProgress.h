#pragma once
// TReadingProgress: how far a long fill of the song table is, as a bar over the window with
// "Reading songs: 12,345 of 50,000". It appears only once a fill has taken ShowAfter, and paints
// itself at once without running the event loop: the window takes no input until the table is
// complete, so the user's clicks and keys wait in the queue and keep their order.

#include <QElapsedTimer>
#include <QLocale>
#include <QString>

#include <chrono>
#include <cstddef>

class QProgressBar;
class QWidget;

class TReadingProgress {
public:
  // The bar lies in the middle of Over, a child of its window: not of the song table, which
  // paints nothing during the fill, and on whichever page of the window is shown.
  explicit TReadingProgress(QWidget* Over);
  ~TReadingProgress();
  TReadingProgress(const TReadingProgress&) = delete;
  TReadingProgress& operator=(const TReadingProgress&) = delete;

  // Songs read so far of Total; shows and paints the bar once the fill has taken ShowAfter.
  void Update(std::size_t Done, std::size_t Total);

  static QString Text(std::size_t Done, std::size_t Total, const QLocale& Locale);

  // Settable for tests: when the bar appears, how often it is painted while the fill runs.
  static inline std::chrono::milliseconds ShowAfter{500};
  static inline std::chrono::milliseconds PaintEvery{50};

private:
  QWidget* Over;
  QProgressBar* Bar = nullptr;
  QElapsedTimer Started;
  qint64 PaintedAt = 0;
};

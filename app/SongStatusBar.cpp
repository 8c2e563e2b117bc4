/*
 * Builds the status bar's permanent song label and fills it. ShowSongs rewrites the label and
 * clears any message, while ShowSaved lays a temporary message over the label until the next
 * ShowSongs.
 */
#include "app/SongStatusBar.h"

#include "functions/LengthText.h"

#include <QLabel>

std::string SongCount(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " song" : " songs");
}

TSongStatusBar::TSongStatusBar(QWidget* Parent) : QStatusBar(Parent) {
  setObjectName(QStringLiteral("StatusBarMain"));
  setAccessibleName(QStringLiteral("Status"));
  // The window's edges resize it; a grip would be one more control without a use.
  setSizeGripEnabled(false);
  LBLSongs = new QLabel(this);
  LBLSongs->setObjectName(QStringLiteral("LBLSongs"));
  // In line with the messages the bar shows in its place.
  LBLSongs->setContentsMargins(4, 0, 4, 0);
  addWidget(LBLSongs, 1);
}

void TSongStatusBar::ShowSongs(std::size_t Count, int64_t TotalSeconds, bool MinutesSeconds,
                               std::size_t Skipped) {
  // Clearing the message uncovers the label again, so a save's message ends once the table is
  // refilled.
  clearMessage();
  const std::string Total = MinutesSeconds ? ClockText(TotalSeconds) : TotalClockText(TotalSeconds);
  std::string Text = SongCount(Count) + ", " + Total;
  // For example, 3 skipped folders give "12 songs, 0:45:31; 3 folders could not be read".
  if (Skipped > 0)
    Text += "; " + std::to_string(Skipped) + (Skipped == 1 ? " folder" : " folders") +
            " could not be read";
  LBLSongs->setText(QString::fromStdString(Text));
}

void TSongStatusBar::ShowSaved(const std::string& FileName, std::size_t Count,
                               const std::string& Folder) {
  // The message hides the song label without changing it; SongsText still returns the label's
  // text.
  showMessage(
      QString::fromStdString("Saved " + FileName + ", " + SongCount(Count) + ", in " + Folder));
}

QString TSongStatusBar::SongsText() const {
  return LBLSongs->text();
}

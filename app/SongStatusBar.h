#pragma once
// TSongStatusBar: the main window's status bar. It tells how many songs the table lists and how
// long they play together, and after "&Save" which playlist was written, until the table is
// filled again.

#include <QStatusBar>

#include <cstddef>
#include <cstdint>
#include <string>

class QLabel;

class TSongStatusBar : public QStatusBar {
public:
  explicit TSongStatusBar(QWidget* Parent = nullptr);

  // "12 songs, 0:45:31" (the total as h:mm:ss; as m:ss below an hour when MinutesSeconds); also
  // ends the message of a save.
  // Skipped: folders below the source that could not be read, told after the total.
  void ShowSongs(std::size_t Count, int64_t TotalSeconds, bool MinutesSeconds,
                 std::size_t Skipped = 0);
  // "Saved NAME.m3u, N songs, in FOLDER" until the table changes.
  void ShowSaved(const std::string& FileName, std::size_t Count, const std::string& Folder);

  // The songs' text shown when no message covers it.
  QString SongsText() const;

private:
  QLabel* LBLSongs;
};

// "1 song", "2 songs".
std::string SongCount(std::size_t Count);

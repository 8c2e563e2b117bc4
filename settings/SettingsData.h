#pragma once
// TSettingsData: the program's persistent preferences, kept in "settings.ini" beside the
// program. Read once at start; written only when the user saves the settings dialog.

#include "settings/IniFile.h"

#include <cstdint>
#include <memory>
#include <string>

class TSettingsData {
public:
  // Folder: the program's folder with a trailing separator; the file is Folder + "settings.ini".
  explicit TSettingsData(const std::u16string& Folder);

  void LoadSettings();
  // Throws EIniFileException ("Unable to write to <file>") when a key cannot be written; the
  // keys after it are not written and the fields keep their values.
  void SaveSettings();

  const std::u16string& FileName() const { return IniFile.FileName(); }

  TIniFile IniFile;
  std::string DefaultPath;
  bool SaveToSource = true;
  // The three choices the windows use hold exactly 0 or 1.
  uint8_t SaveInFollowingFolder = 0;  // 1: playlists go to DefaultPath
  uint8_t PlaylistTitleFollowing = 0; // 1: use PlaylistTitle, 0: ask every time
  bool EverAsk = true;
  std::string PlaylistTitle;
  uint8_t RelativePaths = 0; // 1: relative song paths
  // Mirror of "playlistrelativ": true means ABSOLUTE paths. Stored files rely on the inversion.
  bool PlaylistRelativ = true;
  // "Include sub-folders": the songs of every folder below the source too. Key "subfolders",
  // off when missing; written only once it has been on, so files of earlier versions stay as
  // they were.
  bool IncludeSubFolders = false;
  // "Show lengths as minutes:seconds": the table, the length label and the status bar show m:ss
  // instead of decimal minutes. Key "minutesseconds", off when missing, written like
  // "subfolders".
  bool ShowMinutesSeconds = false;

private:
  bool SubFoldersStored = false; // the file holds the key
  bool MinutesSecondsStored = false;
};

// The one settings object, created before any window and freed after the last one.
extern std::unique_ptr<TSettingsData> Settings;

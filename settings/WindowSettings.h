#pragma once
// What the main window remembers between runs, kept in "settings.ini" beside the settings: its
// place and size, the song table's column widths and the order it is sorted in. A file without
// these keys opens the window as it always opened; the keys are written only once something of
// them has changed, so such a file stays as it was until then.

#include <optional>
#include <string>
#include <vector>

class TIniFile;

struct TWindowPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TWindowPlace&) const = default;
};

struct TWindowSettings {
  std::optional<TWindowPlace> Place; // nothing: where the window opens by itself
  bool Maximized = false;
  std::vector<int> ColumnWidths; // empty: the table's own widths
  std::string Order;             // as the command line's --sort takes it; empty: the folder's
  bool operator==(const TWindowSettings&) const = default;
};

// Keys that are missing or do not read as numbers give the defaults above; a place needs all
// four numbers and a positive size, column widths a list of positive numbers.
TWindowSettings LoadWindowSettings(const TIniFile& Ini);

// Writes the keys of State when it differs from Stored (what the file held, or the defaults);
// nothing otherwise. Throws EIniFileException when the file cannot be written.
void SaveWindowSettings(TIniFile& Ini, const TWindowSettings& Stored, const TWindowSettings& State);

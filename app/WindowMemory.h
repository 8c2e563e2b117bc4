#pragma once
// TWindowMemory: what the main window keeps between runs in "settings.ini": its place and size
// (brought back onto a screen when the screens have changed), the song table's column widths as
// the user dragged them, and the table's order. Written when the window closes, and only when
// something of it changed, so a file of an earlier version stays as it was until then.

#include "settings/WindowSettings.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QMainWindow;
class QTableWidget;
class TIniFile;

class TWindowMemory : public QObject {
public:
  // Reads the keys and puts the window where it was. Defaults: the table's widths before any
  // is chosen.
  TWindowMemory(QMainWindow& Window, QTableWidget& Table, TIniFile& Ini, std::vector<int> Defaults);

  // Sets the table's widths: the user's, else the defaults; the first column at least
  // FirstAtLeast wide. Only widths the user drags on the heading are taken as a choice.
  void ApplyColumnWidths(int FirstAtLeast);
  // The order the table had when the window last closed ("" the folder's).
  const std::string& StoredOrder() const { return Stored.Order; }
  // Tells the order to keep; without it the stored one is kept.
  std::function<std::string()> CurrentOrder;

  // Writes what changed since the start.
  void Save();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TWindowPlace Place() const;

  QMainWindow& Window;
  QTableWidget& Table;
  TIniFile& Ini;
  std::vector<int> Defaults;
  TWindowSettings Stored;
  TWindowPlace Opened;     // the place the window opened at
  TWindowPlace LastNormal; // the last place neither maximized nor minimized
  std::vector<int> Chosen; // the widths the user dragged, or the stored ones; empty: none
  bool Dragging = false;   // a mouse button is down on the table's heading
  bool Shown = false;
};

// The window's inner area Frame unchanged when its top edge (below the title bar) shows on one of
// Screens (available areas, the primary first); otherwise moved onto the primary screen, centred,
// and no larger than it.
QRect OnAScreen(const QRect& Frame, const QList<QRect>& Screens);

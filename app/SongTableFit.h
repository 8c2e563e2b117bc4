#pragma once
#include <QObject>

class QTableWidget;

// Keeps the song table's columns inside its width when a vertical scroll bar takes part of it:
// one column (the file name, whose text is elided anyway) gives way, down to a floor, so no
// horizontal scroll bar comes for the few pixels the vertical one took. A width the user gave
// the column is left alone.
class TSongTableFit : public QObject {
public:
  TSongTableFit(QTableWidget* Grid, int Column, int Floor);
  // Its object name among the grid's children.
  static constexpr const char* Name = "SongTableFit";
  // After the table gave the columns their widths.
  void Fit();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Apply();

  QTableWidget* Grid;
  int Column;
  int Floor;
  int Full = 0;   // the width the table gave the column
  int Given = -1; // the width this object last gave it
};

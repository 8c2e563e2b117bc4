#include "app/SongTableFit.h"

#include <QEvent>
#include <QTableWidget>

#include <algorithm>

TSongTableFit::TSongTableFit(QTableWidget* Grid, int Column, int Floor)
    : QObject(Grid), Grid(Grid), Column(Column), Floor(Floor) {
  setObjectName(QString::fromLatin1(Name));
  Grid->viewport()->installEventFilter(this);
}

void TSongTableFit::Fit() {
  if (Column >= Grid->columnCount())
    return;
  Full = Given = Grid->columnWidth(Column);
  Apply();
}

void TSongTableFit::Apply() {
  // A table never shown has no width of its own yet.
  if (!Grid->viewport()->isVisible())
    return;
  int Others = 0;
  for (int C = 0; C < Grid->columnCount(); ++C)
    Others += C == Column ? 0 : Grid->columnWidth(C);
  const int Room = Grid->viewport()->width() - Others;
  const int Width = Grid->columnWidth(Column);
  // Never wider than the width the table gave it, never narrower than the floor.
  const int Wanted = std::max(Floor, std::min(Full, Room));
  if (Wanted != Width)
    Grid->setColumnWidth(Column, Wanted);
  Given = Wanted;
}

bool TSongTableFit::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Event->type() == QEvent::Resize || Event->type() == QEvent::Show) && Full > 0 &&
      Grid->columnWidth(Column) == Given)
    Apply();
  return QObject::eventFilter(Watched, Event);
}

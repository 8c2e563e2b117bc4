/*
 * Restores the main window's place, maximized state and the song table's column widths from the
 * ini file when constructed. One event filter then watches two things: the window's moves and
 * resizes, which record the last normal geometry, and mouse presses on the table header's
 * viewport, which mark column resizes as the user's. Widths reach the table only through
 * ApplyColumnWidths. On the window's Close event, Save compares what was tracked with what was
 * read and hands both the old and the new state to SaveWindowSettings.
 */
#include "app/WindowMemory.h"

#include "app/Guard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>

// A frame is kept when its top strip, at most 30 pixels high, meets some screen over at least
// min(width, 100) pixels. For example, an 800×600 frame left at x 3000 after a 1920-wide monitor
// went away meets nothing, so it is centred on Screens.front(), which callers must make the
// primary.
QRect OnAScreen(const QRect& Frame, const QList<QRect>& Screens) {
  if (Screens.isEmpty())
    return Frame;
  const QRect TopEdge(Frame.left(), Frame.top(), Frame.width(), std::min(Frame.height(), 30));
  for (const QRect& Screen : Screens) {
    const QRect Seen = Screen.intersected(TopEdge);
    if (!Seen.isEmpty() && Seen.width() >= std::min(Frame.width(), 100))
      return Frame;
  }
  const QRect& Primary = Screens.front();
  QRect Placed(QPoint(0, 0), Frame.size().boundedTo(Primary.size()));
  Placed.moveCenter(Primary.center());
  return Placed;
}

TWindowMemory::TWindowMemory(QMainWindow& Window, QTableWidget& Table, TIniFile& Ini,
                             std::vector<int> Defaults)
    : QObject(&Window), Window(Window), Table(Table), Ini(Ini), Defaults(std::move(Defaults)),
      Stored(LoadWindowSettings(Ini)) {
  // Widths stored for another number of columns are dropped, so Chosen is either empty or exactly
  // Defaults.size() long.
  if (Stored.ColumnWidths.size() == this->Defaults.size())
    Chosen = Stored.ColumnWidths;
  if (Stored.Place) {
    const TWindowPlace& P = *Stored.Place;
    QList<QRect> Screens;
    if (const QScreen* Primary = QGuiApplication::primaryScreen())
      Screens.push_back(Primary->availableGeometry());
    // The primary was added first; skipping it here keeps it from being listed twice.
    for (const QScreen* Screen : QGuiApplication::screens())
      if (Screen != QGuiApplication::primaryScreen())
        Screens.push_back(Screen->availableGeometry());
    const QRect Frame = OnAScreen(QRect(P.Left, P.Top, P.Width, P.Height), Screens);
    Window.setGeometry(Frame);
  }
  if (Stored.Maximized)
    Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
  Opened = Place();
  LastNormal = Opened;
  Window.installEventFilter(this);
  Table.horizontalHeader()->viewport()->installEventFilter(this);
  connect(Table.horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int Column, int, int Width) {
            // Only the user's drags are choices: the table's own fitting is not.
            if (!Dragging || Column < 0 || Column >= static_cast<int>(this->Defaults.size()))
              return;
            // The first drag starts from the defaults, so columns not dragged keep their default
            // widths.
            if (Chosen.empty())
              Chosen = this->Defaults;
            Chosen[static_cast<std::size_t>(Column)] = Width;
          });
}

TWindowPlace TWindowMemory::Place() const {
  // The inner area: the frame's place depends on how the window system draws it.
  const QRect Inner = Window.geometry();
  return {Inner.x(), Inner.y(), Inner.width(), Inner.height()};
}

void TWindowMemory::ApplyColumnWidths(int FirstAtLeast) {
  const std::vector<int>& Widths = Chosen.empty() ? Defaults : Chosen;
  for (std::size_t Column = 0; Column < Widths.size(); ++Column)
    Table.setColumnWidth(static_cast<int>(Column),
                         Column == 0 ? std::max(Widths[0], FirstAtLeast) : Widths[Column]);
}

void TWindowMemory::Save() {
  TWindowSettings State;
  // A window that never moved from where it opened keeps what the file said (or nothing).
  State.Place = LastNormal == Opened ? Stored.Place : std::optional(LastNormal);
  State.Maximized = Window.isMaximized();
  State.ColumnWidths = Chosen;
  State.Order = CurrentOrder ? CurrentOrder() : Stored.Order;
  SaveWindowSettings(Ini, Stored, State);
  Stored = State;
  Opened = LastNormal;
}

bool TWindowMemory::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Table.horizontalHeader()->viewport()) {
    const QEvent::Type Type = Event->type();
    if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick)
      Dragging = true;
    else if (Type == QEvent::MouseButtonRelease)
      Dragging = false;
    return QObject::eventFilter(Watched, Event);
  }
  if (Watched == &Window) {
    switch (Event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      // Geometry while maximized, minimized or full screen is not recorded, so a window closed
      // maximized still reopens at its last normal size.
      if ((Window.windowState() &
           (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0)
        LastNormal = Place();
      break;
    case QEvent::Show:
      // Where the window system put the window is where it opened; only what the user does
      // after that is a change.
      if (!Shown) {
        Shown = true;
        Opened = LastNormal = Place();
      }
      break;
    case QEvent::Close:
      // A file that cannot be written is told as the settings dialog tells it.
      RunGuarded([this] { Save(); });
      break;
    default:
      break;
    }
  }
  return QObject::eventFilter(Watched, Event);
}

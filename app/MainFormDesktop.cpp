// What users expect of a desktop window: folders dropped from a file manager, F2 to edit the
// selected cell, and a name on every control for screen readers.
#include "app/MainForm.h"

#include "app/FolderDrop.h"
#include "app/FormText.h"
#include "app/Guard.h"

#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>

void TFormMain::SetUpDesktopConventions() {
  // A drop anywhere in the window sets the source folder; one on the destination box sets the
  // destination. The tag boxes are disabled and would swallow drops meant for the window.
  setAcceptDrops(true);
  for (QLineEdit* Box : {EDTAlbum, EDTInterpret, EDTTitle})
    Box->setAcceptDrops(false);
  // The folder boxes keep their own drops of plain text; dragged files are handled here.
  EDTSourceFolder->installEventFilter(this);
  EDTDestinationFolder->installEventFilter(this);
  StrGridSongs->installEventFilter(this);

  const std::pair<QWidget*, const char*> Names[] = {
      {MainMenuMainForm, "Menu"},
      {GrpBoxFolderSelect, "Source and destination folders"},
      {EDTSourceFolder, "Source folder"},
      {EDTDestinationFolder, "Destination folder"},
      {PGCFolderEdit, "Song table and folder tree"},
      {StrGridSongs, "Songs"},
      {DriveSelCBB1, "Drive"},
      {DirList1, "Folder tree"},
      {FileList1, "MP3 files"},
      {ProgBarSongLength, "Position"},
      {EDTAlbum, "Album"},
      {EDTInterpret, "Interpret"},
      {EDTTitle, "Title"},
  };
  for (const auto& [Widget, Name] : Names)
    Widget->setAccessibleName(QString::fromLatin1(Name));
  for (QMenu* Menu : {File1, Edit1, help1})
    Menu->setAccessibleName(Menu->title().remove(QLatin1Char('&')));
}

void TFormMain::FolderDragEvent(QEvent* Event, QLineEdit* Box) {
  auto* Drag = static_cast<QDropEvent*>(Event);
  const std::optional<std::string> Folder = DroppedFolder(Drag->mimeData());
  // Copy or link, never move: a file manager that sees a move accepted may delete the source.
  const Qt::DropActions Possible = Drag->possibleActions();
  const Qt::DropAction Action = (Possible & Qt::CopyAction) != 0   ? Qt::CopyAction
                                : (Possible & Qt::LinkAction) != 0 ? Qt::LinkAction
                                                                   : Qt::IgnoreAction;
  if (!Folder || Action == Qt::IgnoreAction) {
    Drag->ignore();
    return;
  }
  Drag->setDropAction(Action);
  Drag->accept();
  if (Event->type() == QEvent::Drop) {
    // The rescan runs once the drop has returned, so the file manager does not wait for it.
    // Setting the text runs the box's change handler, exactly as typing the folder would.
    const QString Text = Q(*Folder);
    QMetaObject::invokeMethod(
        Box, [Box, Text] { RunGuarded([Box, Text] { Box->setText(Text); }); },
        Qt::QueuedConnection);
  }
}

void TFormMain::dragEnterEvent(QDragEnterEvent* Event) {
  FolderDragEvent(Event, EDTSourceFolder);
}

void TFormMain::dragMoveEvent(QDragMoveEvent* Event) {
  FolderDragEvent(Event, EDTSourceFolder);
}

void TFormMain::dropEvent(QDropEvent* Event) {
  FolderDragEvent(Event, EDTSourceFolder);
}

bool TFormMain::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if ((Watched == EDTSourceFolder || Watched == EDTDestinationFolder) &&
      (Type == QEvent::DragEnter || Type == QEvent::DragMove || Type == QEvent::Drop) &&
      static_cast<QDropEvent*>(Event)->mimeData()->hasUrls()) {
    FolderDragEvent(Event, static_cast<QLineEdit*>(Watched));
    return true;
  }
  if (Watched == StrGridSongs && Type == QEvent::KeyPress) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // F2 edits the selected cell as a double click does; a held key does not repeat the edit.
    if (Key->key() == Qt::Key_F2 && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (!Key->isAutoRepeat())
        RunGuarded([this] { StrGridSongsDblClick(); });
      return true;
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}

// The "Treeview" tab's folder tree and file list: the start folder selected once the tree has
// loaded it, the keyboard acting as a click, folders read again when the user looks, and file
// names kept with their real bytes.
#include "app/MainForm.h"

#include "app/FormText.h"
#include "app/Guard.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QListWidget>
#include <QTreeView>

#include <algorithm>
#include <filesystem>

void TFormMain::ShowFolderInTree(const std::string& Folder) {
  Folders->setRootPath(Q(DriveRoot));
  DirList1->setRootIndex(Folders->index(Q(DriveRoot)));
  // The model loads folders in the background: the folder is selected and scrolled to again
  // each time one of the folders above it has loaded, until the user moves.
  PendingTreeFolder = QDir::cleanPath(Q(Folder));
  SelectPendingTreeFolder();
}

void TFormMain::SelectPendingTreeFolder() {
  if (PendingTreeFolder.isEmpty())
    return;
  const QModelIndex Index = Folders->index(PendingTreeFolder);
  if (!Index.isValid())
    return;
  SelectingInTree = true;
  DirList1->setCurrentIndex(Index);
  SelectingInTree = false;
  DirList1->expand(Index);
  DirList1->scrollTo(Index, QAbstractItemView::PositionAtCenter);
}

void TFormMain::TreeFolderLoaded(const QString& Path) {
  const QString Pending = PendingTreeFolder;
  if (Pending == Path || Pending.startsWith(Path.endsWith(u'/') ? Path : Path + u'/'))
    SelectPendingTreeFolder();
}

void TFormMain::TreeCurrentChanged() {
  if (SelectingInTree)
    return;
  // A mouse press makes the folder current and then reports a click: one handler run for both.
  if (QApplication::mouseButtons() != Qt::NoButton)
    HandledOnPress = DirList1->currentIndex();
  RunGuarded([this] { DirList1Click(); });
}

void TFormMain::TreeClicked(const QModelIndex& Index) {
  if (HandledOnPress.isValid() && Index == HandledOnPress) {
    HandledOnPress = QPersistentModelIndex();
    return;
  }
  HandledOnPress = QPersistentModelIndex();
  RunGuarded([this] { DirList1Click(); });
}

void TFormMain::RefreshTreeFolder(const QModelIndex& Index) {
  // The tree does not watch the disk (watching busy folders costs a core while nothing
  // happens): a folder is read again when the user opens or picks it. A folder not read yet
  // is read by the tree itself.
  if (!Index.isValid() || Folders->canFetchMore(Index))
    return;
  const QString Path = Folders->filePath(Index);
  const QString Root = Folders->rootPath();
  // Leaving the model's root marks that folder as one to read again.
  QString Other = Folders->filePath(Index.parent());
  if (Other.isEmpty() || Other == Path)
    Other = Folders->rowCount(Index) > 0 ? Folders->filePath(Folders->index(0, 0, Index)) : Root;
  if (Other == Path)
    return;
  Folders->setRootPath(Path);
  Folders->setRootPath(Other);
  Folders->setRootPath(Root);
  const QModelIndex Again = Folders->index(Path);
  if (Folders->canFetchMore(Again))
    Folders->fetchMore(Again);
}

void TFormMain::FileList1ShowFolder(const std::string& Folder) {
  FileListFolder = Folder;
  // Files, hidden ones too; no fifos or devices, which the player must never open. The names
  // are the system's bytes, valid UTF-8 or not.
  std::vector<std::string> Names;
  std::error_code Error;
  for (std::filesystem::directory_iterator It(Folder, Error), End; !Error && It != End;
       It.increment(Error)) {
    std::error_code StatError;
    if (It->is_regular_file(StatError))
      Names.push_back(It->path().filename().string());
  }
  std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    const auto Lower = [](unsigned char C) { return C >= 'A' && C <= 'Z' ? C + 32 : C; };
    const bool Less =
        std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                     [&](char X, char Y) { return Lower(X) < Lower(Y); });
    const bool Greater =
        std::lexicographical_compare(B.begin(), B.end(), A.begin(), A.end(),
                                     [&](char X, char Y) { return Lower(X) < Lower(Y); });
    return Less || (!Greater && A < B);
  });
  SetFileList1Items(Names);
}

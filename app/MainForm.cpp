#include "app/MainForm.h"
#include "app/SongProgressBar.h"

#include "about/AboutForm.h"
#include "about/VersionInformation.h"
#include "app/FormText.h"
#include "app/Guard.h"
#include "app/ReadingProgress.h"
#include "app/SongStatusBar.h"
#include "app/SongTableOrder.h"
#include "functions/Dialogs.h"
#include "functions/FolderPlaylist.h"
#include "functions/Functions.h"
#include "functions/LengthText.h"
#include "functions/MediaPlayer.h"
#include "functions/RelativePaths.h"
#include "functions/SongDiscovery.h"
#include "functions/SongReads.h"
#include "functions/TextFile.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

TFormMain* FormMain = nullptr;

namespace {

// A busy cursor for as long as it lives.
class TBusyCursor {
public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

TFormMain::TFormMain(QWidget* Owner)
    : QMainWindow(Owner), DecimalSeparator(QLocale::system().decimalPoint().toStdString()) {
  BuildWindow();
  MediaPlayer = CreateMediaPlayer();
  // The player starts idle.
  SpBTNPlay->setEnabled(false);
  SpBTNBreak->setEnabled(false);
  SpBTNStop->setEnabled(false);
  ProgBarSongLength->setEnabled(false);
  Seeking = false;
  Paused = false;
  LBLActualToMax->setText(QString());
  // No songs yet; the shared readers of the table and the player.
  SongList.clear();
  MpegInfo = std::make_unique<TMpegInfo>();
  ID3Tag = std::make_unique<TID3v2Tag>();
  // Nothing to save until a folder is read.
  BitBtnSave->setEnabled(false);
  // The file list keeps only the ".mp3" files of the current folder.
  FileListItems.clear();
  AreMP3FilesExist(FileList1Items(), FileListItems);
  SetFileList1Items(FileListItems);
  // Runs the destination change handler when the text changes.
  if (Settings->SaveInFollowingFolder != 0)
    EDTDestinationFolder->setText(Q(Settings->DefaultPath));
  // An empty table with its headings.
  PrepareSongTable(1);
  ShowSongCount();
  SetUpDesktopConventions();
}

TFormMain::~TFormMain() = default;

std::string TFormMain::Cell(int ACol, int ARow) const {
  const QTableWidgetItem* Item =
      ARow == 0 ? StrGridSongs->horizontalHeaderItem(ACol) : StrGridSongs->item(ARow - 1, ACol);
  if (Item == nullptr)
    return {};
  // A file name keeps its real bytes beside the text shown.
  if (const QVariant Bytes = Item->data(RealNameRole); Bytes.isValid())
    return Bytes.toByteArray().toStdString();
  return Item->text().toStdString();
}

// ---- Menu commands

void TFormMain::Exit1Click() {
  if (Dialogs().MessageBox("You really want to quit the program?", "Quit!",
                           TMsgType::mtConfirmation, TMsgButtons::mbOKCancel) == TModalResult::mrOk)
    close();
}

void TFormMain::Settings1Click() {
  const bool MinutesSeconds = Settings->ShowMinutesSeconds;
  const bool SubFolders = Settings->IncludeSubFolders;
  FormSettings->exec();
  // A cancelled dialog changed no setting, so a destination the user typed stays.
  if (FormSettings->Saved())
    RefreshDestination();
  if (Settings->IncludeSubFolders != SubFolders)
    EDTSourceFolderChange();
  else if (Settings->ShowMinutesSeconds != MinutesSeconds)
    ShowLengths();
  // The player's length label follows the chosen form too, without waiting for the next song.
  if (Settings->ShowMinutesSeconds != MinutesSeconds && !LBLActualToMax->text().isEmpty())
    ShowSongLength();
}

void TFormMain::Help2Click() {
  ShowMessage("Sorry, the helpfile is still under construction.");
}

void TFormMain::About1Click() {
  TFormAbout::ShowAbout(VersionText());
}

void TFormMain::keyPressEvent(QKeyEvent* Event) {
  // "&Save" is the window's default button: Enter anywhere in the window presses it, the
  // keypad's Enter too (it carries the keypad modifier).
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
      BitBtnSave->isEnabled() && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    BitBtnSave->click();
    return;
  }
  QMainWindow::keyPressEvent(Event);
}

// ---- Folders

void TFormMain::RefreshDestination() {
  if (Settings->SaveInFollowingFolder != 0)
    EDTDestinationFolder->setText(Q(Settings->DefaultPath));
  else
    EDTDestinationFolder->setText(EDTSourceFolder->text());
}

void TFormMain::EDTSourceFolderChange() {
  const std::string Before = SongUnderCell();
  SourceFolder = EDTSourceFolder->text().toStdString();
  SongList.clear();
  SkippedFolders = 0;
  if (Settings->IncludeSubFolders) {
    const TFoundSongs Found = FindSongs(SourceFolder, true);
    SongList = Found.Songs();
    SkippedFolders = Found.Skipped.size();
  } else {
    SearchFiles(SourceFolder, "*.mp3", SongList);
  }
  FillSongTable(SongList);
  // A refill keeps the chosen order, and the cell stays on its song.
  ArrangeRows(Before, TableOrder->Chosen());
  RefreshDestination();
}

void TFormMain::EDTDestinationFolderChange() {
  DestinationFolder = EDTDestinationFolder->text().toStdString();
  BitBtnSave->setEnabled(platform::DirectoryExists(platform::SystemToWide(DestinationFolder)));
}

void TFormMain::SearchFiles(const std::string& Folder, const std::string& /*Mask*/,
                            std::vector<std::string>& List) {
  // The one mask the program uses is "*.mp3"; the platform lists exactly those files.
  std::string Prefix = Folder;
  if (!Prefix.empty() && Prefix.back() != Separator())
    Prefix += Separator();
  for (const std::u16string& Name : platform::ListMp3Files(platform::SystemToWide(Folder)))
    List.push_back(Prefix + platform::WideToSystem(Name));
}

void TFormMain::AreMP3FilesExist(const std::vector<std::string>& Items,
                                 std::vector<std::string>& Target) {
  for (const std::string& Item : Items) {
    const std::string Name = NamePart(Item);
    const auto Dot = Name.find_last_of('.');
    if (Dot != std::string::npos && Name.compare(Dot, std::string::npos, ".mp3") == 0)
      Target.push_back(Item);
  }
}

void TFormMain::SpBTNSourceFolderClick() {
  // A cancelled chooser gives no folder: the folders shown stay as they were.
  const std::string Chosen = SharedFunctions->BrowseForFolder("Select the Path", SourceFolder);
  if (Chosen.empty())
    return;
  SourceFolder = Chosen;
  EDTSourceFolder->setText(Q(SourceFolder));
  if (Settings->SaveInFollowingFolder == 0)
    EDTDestinationFolder->setText(Q(SourceFolder));
  SpBTNPlay->setEnabled(!Cell(1, 1).empty());
}

void TFormMain::SpBTNDestinationFolderClick() {
  const std::string Start =
      Settings->SaveInFollowingFolder != 0 ? Settings->DefaultPath : SourceFolder;
  const std::string Chosen = SharedFunctions->BrowseForFolder("Select the Path", Start);
  if (Chosen.empty())
    return;
  DestinationFolder = Chosen;
  EDTDestinationFolder->setText(Q(DestinationFolder));
}

void TFormMain::DriveSelCBB1Change() {
  PendingTreeFolder.clear();
  DriveRoot = DriveSelCBB1->currentData().toString().toStdString();
  // A volume that went away or cannot be read cannot be opened.
  if (!platform::DirectoryExists(platform::SystemToWide(DriveRoot)) ||
      !QDir(Q(DriveRoot)).isReadable()) {
    ShowMessage("Hallo");
    return;
  }
  ShowFolderInTree(DriveRoot);
}

std::vector<std::string> TFormMain::FileList1Items() const {
  std::vector<std::string> Items;
  for (int i = 0; i < FileList1->count(); ++i)
    Items.push_back(FileList1->item(i)->data(RealNameRole).toByteArray().toStdString());
  return Items;
}

void TFormMain::SetFileList1Items(const std::vector<std::string>& Items) {
  FileList1->clear();
  for (const std::string& Item : Items) {
    auto* Entry = new QListWidgetItem(Q(Item), FileList1);
    Entry->setData(RealNameRole, QByteArray::fromStdString(Item));
  }
}

void TFormMain::DirList1Click() {
  PendingTreeFolder.clear();
  RefreshTreeFolder(DirList1->currentIndex());
  TreeFolder = QDir::toNativeSeparators(Folders->filePath(DirList1->currentIndex())).toStdString();
  FileList1ShowFolder(TreeFolder);
  EDTSourceFolder->setText(Q(FileListFolder));
  std::vector<std::string> Mp3Files;
  AreMP3FilesExist(FileList1Items(), Mp3Files);
  SetFileList1Items(Mp3Files);
}

void TFormMain::FileList1Click() {
  SpBTNPlay->setEnabled(true);
}

void TFormMain::FileList1DblClick() {
  const QListWidgetItem* Item = FileList1->currentItem();
  TreeFileName = Item != nullptr ? FileList1Path(*Item) : std::string();
  SpBTNPlayClick(true);
}

std::string TFormMain::FileList1Path(const QListWidgetItem& Item) const {
  std::string Folder = FileListFolder;
  if (!Folder.empty() && Folder.back() != Separator())
    Folder += Separator();
  return Folder + Item.data(RealNameRole).toByteArray().toStdString();
}

// ---- Song table

void TFormMain::FillSongTable(const std::vector<std::string>& Songs) {
  const TBusyCursor Busy;
  // One repaint and no selection signals for the whole fill; the window answers nothing meanwhile.
  StrGridSongs->setUpdatesEnabled(false);
  const QSignalBlocker Quiet(StrGridSongs);
  PrepareSongTable(std::max<int>(1, static_cast<int>(Songs.size())));
  if (Songs.empty()) {
    for (int Column = 0; Column < 7; ++Column)
      StrGridSongs->setItem(0, Column, new QTableWidgetItem);
  }
  // The rows exist now; their cells are drawn with the one repaint at the end, so the model need
  // not tell the view of each cell (a third of the table's cost).
  const QSignalBlocker QuietCells(StrGridSongs->model());
  // Read on a pool of threads, the rows written here in the list's order.
  TReadingProgress Progress(PGCFolderEdit);
  SongFacts.clear();
  SongFacts.reserve(Songs.size());
  FolderIndex.clear();
  // With sub-folders the Filename column shows the path below the source folder.
  const std::vector<std::string> Names =
      Settings->IncludeSubFolders ? NamesBelow(SourceFolder, Songs) : std::vector<std::string>();
  TSongReads Reads;
  Reads.ProgressTick = TReadingProgress::PaintEvery;
  Reads.Read(
      Songs, *MpegInfo, *ID3Tag,
      [&](std::size_t Index, const TSongFacts& Song) {
        const int Row = static_cast<int>(Index) + 1;
        SongFacts.push_back(Song);
        FolderIndex.push_back(Index);
        const std::string Values[7] = {std::to_string(Row),
                                       Names.empty() ? NamePart(Songs[Index]) : Names[Index],
                                       SongLengthText(Song.Duration),
                                       platform::WideToSystem(Song.Album),
                                       platform::WideToSystem(Song.Title),
                                       platform::WideToSystem(Song.Artist),
                                       platform::WideToSystem(Song.Year)};
        for (int Column = 0; Column < 7; ++Column)
          StrGridSongs->setItem(Row - 1, Column, new QTableWidgetItem(Q(Values[Column])));
        StrGridSongs->item(Row - 1, 1)->setData(RealNameRole, QByteArray::fromStdString(Values[1]));
      },
      [&](std::size_t Done, std::size_t Total) { Progress.Update(Done, Total); });
  StrGridSongs->setUpdatesEnabled(true);
  // A table that shrank moved the current cell without a selection signal: F2, the double click
  // and Play act on the cell the grid highlights, or on none.
  const bool HasCurrent = StrGridSongs->currentRow() >= 0 && StrGridSongs->currentColumn() >= 0;
  SelectedRow = HasCurrent ? StrGridSongs->currentRow() + 1 : 0;
  SelectedCol = HasCurrent ? StrGridSongs->currentColumn() : 0;
  ShowSongCount();
}

std::string TFormMain::SongLengthText(int32_t Duration) const {
  // A song without an MPEG stream has no length to show.
  if (Duration == TSongFacts::UnknownDuration)
    return {};
  return Settings->ShowMinutesSeconds ? ClockText(Duration)
                                      : LengthText(Duration, DecimalSeparator);
}

void TFormMain::ShowLengths() {
  for (std::size_t Row = 0; Row < SongFacts.size(); ++Row)
    if (QTableWidgetItem* Item = StrGridSongs->item(static_cast<int>(Row), 2))
      Item->setText(Q(SongLengthText(SongFacts[Row].Duration)));
  ShowSongCount();
  if (!PlayingFileName.empty())
    ShowSongLength();
}

void TFormMain::ShowSongCount() {
  int64_t Total = 0;
  for (const TSongFacts& Song : SongFacts)
    Total += std::max(Song.Duration, 0);
  StatusBarMain->ShowSongs(SongFacts.size(), Total, Settings->ShowMinutesSeconds, SkippedFolders);
}

void TFormMain::StrGridSongsSelectCell(int ACol, int ARow) {
  SelectedCol = ACol;
  SelectedRow = ARow;
  if (!Cell(1, 1).empty())
    SpBTNPlay->setEnabled(true);
}

// ---- Playlist (the player is in MainFormPlayback.cpp, editing in MainFormEditing.cpp)

void TFormMain::BitBtnSaveClick() {
  StatusBarMain->clearMessage();
  if (SongList.empty()) {
    ShowMessage("There are no mp3-files to create a playlist.");
    return;
  }
  switch (CreatePlaylist()) {
  case TPlaylistOutcome::poCreated:
    StatusBarMain->ShowSaved(NamePart(PlaylistFileName), SongList.size() - SongsLeftOut,
                             DestinationFolder);
    if (SongsLeftOut == 0)
      ShowMessage("Playlist created...");
    else
      ShowMessage("Playlist created...\r\n" + std::to_string(SongsLeftOut) +
                  (SongsLeftOut == 1 ? " song was" : " songs were") +
                  " left out: a line break in the file's path cannot be written into a "
                  "playlist line.");
    break;
  case TPlaylistOutcome::poFailed:
    // The system's reason on a third line tells the user what to change (a "/" in the title, a
    // title too long for a file name).
    ShowMessage("There are an error occurred,\r\nplease try again." +
                (PlaylistError.empty() ? std::string() : "\r\n" + PlaylistError));
    break;
  case TPlaylistOutcome::poCancelled:
    break;
  }
}

TPlaylistOutcome TFormMain::CreatePlaylist() {
  SongsLeftOut = 0;
  PlaylistError.clear();
  PlaylistFileName.clear();
  try {
    // The file name: the stored title, or one typed now.
    std::string Name;
    if (Settings->PlaylistTitleFollowing == 1) {
      Name = DestinationFolder + Separator() + StoredTitleFileName(Settings->PlaylistTitle);
    } else {
      std::string Title;
      if (!Dialogs().InputQuery("Enter Playlist-title",
                                "Please enter the title for the playlist:", Title, 255))
        return TPlaylistOutcome::poCancelled;
      Name = DestinationFolder + Separator() + TypedTitleFileName(Title);
    }
    // Never overwrite without asking.
    if (platform::FileExists(platform::SystemToWide(Name)) &&
        Dialogs().MessageBox(
            "The file already exists " + NamePart(Name) + "\r\nShould be override the file?",
            "Warning", TMsgType::mtWarning, TMsgButtons::mbYesNoCancel) != TModalResult::mrYes)
      return TPlaylistOutcome::poCancelled;
    PlaylistFileName = Name;
    // The same path from the songs to the file as the command line's.
    SongsLeftOut = WritePlaylistFile(
        Name, SongList,
        PlaylistPathLines(SourceFolder, DestinationFolder, SongList, Settings->RelativePaths != 0),
        *MpegInfo, *ID3Tag);
    return TPlaylistOutcome::poCreated;
  } catch (const EInOutError& E) {
    PlaylistError = E.what();
    return TPlaylistOutcome::poFailed;
  } catch (...) {
    return TPlaylistOutcome::poFailed;
  }
}

std::vector<std::string>
TFormMain::BuildRelativePaths(const std::vector<std::string>& Songs) const {
  return PlaylistPathLines(SourceFolder, DestinationFolder, Songs, true);
}

#pragma once
// TFormMain: the one main window. Folders on top, the song table and the folder tree in the
// middle, the player and the tag boxes below, "&Save" at the bottom.

#include "functions/SongReads.h"
#include <QMainWindow>

#include <QPersistentModelIndex>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeView;
class TID3v2Tag;
class TMediaPlayer;
class TMpegInfo;
class TSongStatusBar;
class TSongTableOrder;
class TWindowMemory;

// What became of a press of "&Save".
enum class TPlaylistOutcome { poCreated, poCancelled, poFailed };

class TFormMain : public QMainWindow {
public:
  explicit TFormMain(QWidget* Owner = nullptr);
  ~TFormMain() override;

  // Menu commands.
  void Exit1Click();
  void Settings1Click();
  void Help2Click();
  void About1Click();

  // Folders.
  void EDTSourceFolderChange();
  void EDTDestinationFolderChange();
  void SpBTNSourceFolderClick();
  void SpBTNDestinationFolderClick();
  void SearchFiles(const std::string& Folder, const std::string& Mask,
                   std::vector<std::string>& List);
  static void AreMP3FilesExist(const std::vector<std::string>& Items,
                               std::vector<std::string>& Target);
  void DriveSelCBB1Change();
  void DirList1Click();
  void FileList1Click();
  void FileList1DblClick();

  // Song table.
  void FillSongTable(const std::vector<std::string>& Songs);
  void StrGridSongsSelectCell(int ACol, int ARow);
  void StrGridSongsDblClick();
  // A click on a column's heading: the table in that column's order (again: reversed; "#": the
  // folder's order).
  void StrGridSongsHeadingClick(int Column);
  // A cell by grid coordinates: row 0 is the heading row, row n shows SongList entry n - 1.
  std::string Cell(int ACol, int ARow) const;

  // Playlist and player.
  void BitBtnSaveClick();
  TPlaylistOutcome CreatePlaylist();
  // One path line per song, relative to the destination folder where the two folders allow it.
  std::vector<std::string> BuildRelativePaths(const std::vector<std::string>& Songs) const;
  // FromFileList: called by the double click in FileList1, which plays TreeFileName.
  void SpBTNPlayClick(bool FromFileList = false);
  void SpBTNBreakClick();
  void SpBTNStopClick();
  void Timer1Timer();
  void ShowSongLength();
  // A play length as the settings show it: decimal minutes, or m:ss.
  std::string SongLengthText(int32_t Duration) const;
  // The Length column, the length label and the status bar again, after the setting changed.
  void ShowLengths();
  // Seeking with the mouse on the position bar; X in pixels inside the bar.
  void ProgBarSongLengthMouseDown(Qt::MouseButton Button, int X);
  void ProgBarSongLengthMouseMove(int X);
  void ProgBarSongLengthMouseUp(Qt::MouseButton Button, int X);

  // The items of FileList1 and the folder it shows.
  std::vector<std::string> FileList1Items() const;
  void SetFileList1Items(const std::vector<std::string>& Items);
  const std::string& FileList1Folder() const { return FileListFolder; }

  QMenuBar* MainMenuMainForm;
  QMenu* File1;
  QAction* Exit1;
  QMenu* Edit1;
  QAction* Settings1;
  QMenu* help1;
  QAction* Help2;
  QAction* About1;

  QGroupBox* GrpBoxFolderSelect;
  QLabel* LBLSourceFolder;
  QLineEdit* EDTSourceFolder;
  QToolButton* SpBTNSourceFolder;
  QLabel* LBLDestinationFolder;
  QLineEdit* EDTDestinationFolder;
  QToolButton* SpBTNDestinationFolder;
  QTabWidget* PGCFolderEdit;
  QWidget* TSInfo;
  QTableWidget* StrGridSongs;
  QWidget* TSTree;
  QComboBox* DriveSelCBB1;
  QTreeView* DirList1;
  QListWidget* FileList1;
  QFrame* PanelPlayerControls;
  QToolButton* SpBTNPlay;
  QToolButton* SpBTNBreak;
  QToolButton* SpBTNStop;
  QLabel* LBLLength;
  QLabel* LBLActualToMax;
  QProgressBar* ProgBarSongLength;
  QFrame* PanelID3Information;
  QLineEdit* EDTAlbum;
  QLineEdit* EDTInterpret;
  QLineEdit* EDTTitle;
  QFrame* PanelBottom;
  QPushButton* BitBtnSave;
  TSongStatusBar* StatusBarMain;
  // Ctrl+O: choose the source folder (the browse button's command).
  QAction* ChooseSourceFolder;
  QTimer* Timer1;

  std::string SourceFolder;
  std::string DestinationFolder;
  std::vector<std::string> SongList;
  // The length and tag texts of every row of the last fill, in the rows' order.
  std::vector<TSongFacts> SongFacts;
  // Each row's place in the folder's order.
  std::vector<std::size_t> FolderIndex;
  // The order the table shows (the folder's, or by a column the user chose).
  std::unique_ptr<TSongTableOrder> TableOrder;
  // Folders below the source that could not be read, with "Include sub-folders".
  std::size_t SkippedFolders = 0;
  std::vector<std::string> FileListItems;
  // The one MPEG reader and the one tag object of the window, reused for every file: after any
  // operation they hold the data of the last file read.
  std::unique_ptr<TMpegInfo> MpegInfo;
  std::unique_ptr<TID3v2Tag> ID3Tag;
  // The hidden player; released with the window, which closes its device.
  std::unique_ptr<TMediaPlayer> MediaPlayer;
  int SelectedCol = 0;
  int SelectedRow = 0;
  bool Seeking = false;
  std::string PlayingFileName;
  // The play length in seconds of the loaded song, for the length label: a refill of the table
  // leaves other songs' data in the shared MpegInfo.
  int32_t PlayingDuration = 0;
  bool Paused = false;
  std::string TreeFolder;
  std::string DriveRoot;
  std::string TreeFileName;
  // The user's decimal separator for the length texts (the system locale's).
  std::string DecimalSeparator;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  // Folders dropped from a file manager, F2 in the song table (MainFormDesktop.cpp).
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildWindow();
  // Drops, F2 and the names screen readers read.
  void SetUpDesktopConventions();
  // Accepts or refuses a drag; a drop of a folder sets Box's text.
  void FolderDragEvent(QEvent* Event, QLineEdit* Box);
  void BuildMenu();
  QWidget* BuildFolderBox();
  QWidget* BuildTreePage();
  QWidget* BuildPlayerPanel();
  void PrepareSongTable(int DataRows);
  void ShowFolderInTree(const std::string& Folder);
  void FileList1ShowFolder(const std::string& Folder);
  void RefreshDestination();
  // The number of songs and their total length in the status bar.
  void ShowSongCount();
  // The song of the current cell's row, or empty.
  std::string SongUnderCell() const;
  // Puts the rows of the last fill in the chosen order; with Follow the current cell goes with
  // the song Song (as its row moves).
  void ArrangeRows(const std::string& Song, bool Follow);
  std::unique_ptr<TMediaPlayer> CreateMediaPlayer();
  // Playback helpers.
  std::string SongListFile(int Row) const;
  std::string FileList1SelectedFile() const;
  // The full path of an item of FileList1, with the name's real bytes.
  std::string FileList1Path(const QListWidgetItem& Item) const;
  void LoadAndStart(const std::string& File);
  // The panel of an idle player: no song's tags, Pause, Stop and the bar disabled.
  void ShowNothingLoaded();
  void SelectPendingTreeFolder();
  void TreeFolderLoaded(const QString& Path);
  void TreeCurrentChanged();
  void TreeClicked(const QModelIndex& Index);
  void RefreshTreeFolder(const QModelIndex& Index);

  // The real bytes of a file name beside the text shown (which may not be valid UTF-8).
  static constexpr int RealNameRole = Qt::UserRole + 1;

  QFileSystemModel* Folders = nullptr;
  std::string FileListFolder;
  QString PendingTreeFolder; // to select in the tree once the model has loaded it
  bool SelectingInTree = false;
  QPersistentModelIndex HandledOnPress;
  std::size_t SongsLeftOut = 0; // by the last "&Save": paths no playlist line can hold
  std::string PlaylistError;    // the last failed "&Save"'s reason
  std::string PlaylistFileName; // the file the last "&Save" wrote
  TWindowMemory* Memory = nullptr;
};

// The program's main window; closing it ends the program.
extern TFormMain* FormMain;

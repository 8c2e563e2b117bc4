#include "app/MainForm.h"
#include "app/SongProgressBar.h"

#include "about/AboutForm.h"
#include "about/VersionInformation.h"
#include "app/Guard.h"
#include "functions/Dialogs.h"
#include "functions/Functions.h"
#include "functions/LengthText.h"
#include "functions/RelativePaths.h"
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

struct TColumn {
  int Width;
  const char* Heading;
};
constexpr TColumn SongColumns[] = {{20, "#"},      {215, "Filename"}, {50, "Length"},
                                   {160, "Album"}, {170, "Title"},    {150, "Artist"},
                                   {50, "Year"}};

template <class TWidget, class... TArgs> TWidget* Named(const char* Name, TArgs&&... Args) {
  auto* W = new TWidget(std::forward<TArgs>(Args)...);
  W->setObjectName(QString::fromLatin1(Name));
  return W;
}

QToolButton* GlyphButton(const char* Name, QStyle::StandardPixmap Glyph, const QString& Tip,
                         QWidget* Parent) {
  auto* Button = Named<QToolButton>(Name, Parent);
  Button->setIcon(Parent->style()->standardIcon(Glyph));
  Button->setToolTip(Tip);
  Button->setAutoRaise(false);
  return Button;
}

QString Q(const std::string& S) {
  return QString::fromStdString(S);
}

// The name part of a path: everything after its last separator.
std::string NamePart(const std::string& Path) {
  return FileNamePart(Path, NativePathStyle());
}

// The system's separator between a folder and a name.
char Separator() {
  return static_cast<char>(platform::PathSeparator);
}

// The title with its extension (from the last "." of its name part) replaced by Extension.
std::string ChangeFileExt(const std::string& Name, const std::string& Extension) {
  const auto Dot = Name.find_last_of('.');
  const auto NameStart =
      Name.find_last_of(NativePathStyle() == TPathStyle::psWindows ? "\\:" : "/");
  if (Dot == std::string::npos || (NameStart != std::string::npos && Dot < NameStart))
    return Name + Extension;
  return Name.substr(0, Dot) + Extension;
}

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
  // 1. The hidden media player arrives with the playback adapter.
  // 2. The player starts idle.
  SpBTNPlay->setEnabled(false);
  SpBTNBreak->setEnabled(false);
  SpBTNStop->setEnabled(false);
  ProgBarSongLength->setEnabled(false);
  Seeking = false;
  Paused = false;
  // 3.
  LBLActualToMax->setText(QString());
  // 4.
  SongList.clear();
  MpegInfo = std::make_unique<TMpegInfo>();
  ID3Tag = std::make_unique<TID3v2Tag>();
  // 5.
  BitBtnSave->setEnabled(false);
  // 6. The file list keeps only the ".mp3" files of the current folder.
  FileListItems.clear();
  AreMP3FilesExist(FileList1Items(), FileListItems);
  SetFileList1Items(FileListItems);
  // 7. Runs the destination change handler when the text changes.
  if (Settings->SaveInFollowingFolder != 0)
    EDTDestinationFolder->setText(Q(Settings->DefaultPath));
  // 8.
  PrepareSongTable(1);
}

TFormMain::~TFormMain() = default;

void TFormMain::BuildWindow() {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Tamboril"));
  setMinimumSize(833, 697);
  resize(833, 771);
  move(247, 148);
  BuildMenu();

  auto* Central = new QWidget(this);
  auto* Layout = new QVBoxLayout(Central);
  Layout->setContentsMargins(4, 6, 4, 6);
  Layout->setSpacing(6);
  Layout->addWidget(BuildFolderBox());

  PGCFolderEdit = Named<QTabWidget>("PGCFolderEdit", Central);
  TSInfo = Named<QWidget>("TSInfo");
  StrGridSongs = Named<QTableWidget>("StrGridSongs", TSInfo);
  StrGridSongs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StrGridSongs->setSelectionMode(QAbstractItemView::SingleSelection);
  StrGridSongs->setSelectionBehavior(QAbstractItemView::SelectItems);
  StrGridSongs->verticalHeader()->setVisible(false);
  StrGridSongs->verticalHeader()->setDefaultSectionSize(StrGridSongs->fontMetrics().height() + 6);
  StrGridSongs->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  StrGridSongs->horizontalHeader()->setHighlightSections(false);
  StrGridSongs->horizontalHeader()->setMinimumSectionSize(20);
  StrGridSongs->setAlternatingRowColors(true);
  StrGridSongs->setWordWrap(false);
  auto* InfoLayout = new QVBoxLayout(TSInfo);
  InfoLayout->setContentsMargins(0, 0, 0, 0);
  InfoLayout->addWidget(StrGridSongs);
  PGCFolderEdit->addTab(TSInfo, QStringLiteral("Detail-Information"));
  PGCFolderEdit->addTab(BuildTreePage(), QStringLiteral("Treeview"));
  PGCFolderEdit->setCurrentWidget(TSTree);
  Layout->addWidget(PGCFolderEdit, 1);

  Layout->addWidget(BuildPlayerPanel());

  PanelBottom = Named<QFrame>("PanelBottom", Central);
  PanelBottom->setFixedHeight(58);
  BitBtnSave = Named<QPushButton>("BitBtnSave", style()->standardIcon(QStyle::SP_DialogSaveButton),
                                  QStringLiteral("&Save"), PanelBottom);
  BitBtnSave->setMinimumSize(361, 41);
  BitBtnSave->setIconSize(QSize(22, 22));
  BitBtnSave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  BitBtnSave->setDefault(true);
  auto* BottomLayout = new QHBoxLayout(PanelBottom);
  BottomLayout->setContentsMargins(0, 0, 0, 0);
  // Side stretches of 5 against 8 give 361 pixels at the start width and grow with the window.
  BottomLayout->addStretch(5);
  BottomLayout->addWidget(BitBtnSave, 8);
  BottomLayout->addStretch(5);
  Layout->addWidget(PanelBottom);
  setCentralWidget(Central);

  Timer1 = Named<QTimer>("Timer1", this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
  Timer1->start();

  connect(EDTSourceFolder, &QLineEdit::textChanged, this,
          Guarded([this] { EDTSourceFolderChange(); }));
  connect(EDTDestinationFolder, &QLineEdit::textChanged, this,
          Guarded([this] { EDTDestinationFolderChange(); }));
  connect(SpBTNSourceFolder, &QToolButton::clicked, this,
          Guarded([this] { SpBTNSourceFolderClick(); }));
  connect(SpBTNDestinationFolder, &QToolButton::clicked, this,
          Guarded([this] { SpBTNDestinationFolderClick(); }));
  connect(StrGridSongs, &QTableWidget::currentCellChanged, this, [this](int Row, int Col) {
    if (Row >= 0 && Col >= 0)
      RunGuarded([this, Row, Col] { StrGridSongsSelectCell(Col, Row + 1); });
  });
  connect(StrGridSongs, &QTableWidget::cellDoubleClicked, this,
          Guarded([this] { StrGridSongsDblClick(); }));
  connect(BitBtnSave, &QPushButton::clicked, this, Guarded([this] { BitBtnSaveClick(); }));
  connect(SpBTNPlay, &QToolButton::clicked, this, Guarded([this] { SpBTNPlayClick(); }));
  connect(SpBTNBreak, &QToolButton::clicked, this, Guarded([this] { SpBTNBreakClick(); }));
  connect(SpBTNStop, &QToolButton::clicked, this, Guarded([this] { SpBTNStopClick(); }));
}

void TFormMain::BuildMenu() {
  MainMenuMainForm = menuBar();
  MainMenuMainForm->setObjectName(QStringLiteral("MainMenuMainForm"));
  File1 = MainMenuMainForm->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Exit1 = File1->addAction(QStringLiteral("E&xit"));
  Exit1->setObjectName(QStringLiteral("Exit1"));
  Edit1 = MainMenuMainForm->addMenu(QStringLiteral("&Edit"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Settings1 = Edit1->addAction(QStringLiteral("Se&ttings"));
  Settings1->setObjectName(QStringLiteral("Settings1"));
  help1 = MainMenuMainForm->addMenu(QStringLiteral("&Help"));
  help1->setObjectName(QStringLiteral("help1"));
  Help2 = help1->addAction(QStringLiteral("Help"));
  Help2->setObjectName(QStringLiteral("Help2"));
  Help2->setShortcut(QKeySequence(Qt::Key_F1));
  Help2->setShortcutContext(Qt::ApplicationShortcut);
  About1 = help1->addAction(QStringLiteral("&About"));
  About1->setObjectName(QStringLiteral("About1"));
  connect(Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
  connect(Settings1, &QAction::triggered, this, Guarded([this] { Settings1Click(); }));
  connect(Help2, &QAction::triggered, this, Guarded([this] { Help2Click(); }));
  connect(About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));
}

QWidget* TFormMain::BuildFolderBox() {
  GrpBoxFolderSelect = Named<QGroupBox>("GrpBoxFolderSelect");
  auto* Box = GrpBoxFolderSelect;
  LBLSourceFolder = Named<QLabel>("LBLSourceFolder", QStringLiteral("Source Folder:"), Box);
  EDTSourceFolder = Named<QLineEdit>("EDTSourceFolder", Box);
  SpBTNSourceFolder = GlyphButton("SpBTNSourceFolder", QStyle::SP_DirOpenIcon,
                                  QStringLiteral("Select the source folder"), Box);
  LBLDestinationFolder =
      Named<QLabel>("LBLDestinationFolder", QStringLiteral("Destination Folder:"), Box);
  EDTDestinationFolder = Named<QLineEdit>("EDTDestinationFolder", Box);
  SpBTNDestinationFolder = GlyphButton("SpBTNDestinationFolder", QStyle::SP_DirOpenIcon,
                                       QStringLiteral("Select the destination folder"), Box);
  EDTSourceFolder->setFixedWidth(288);
  EDTDestinationFolder->setFixedWidth(288);
  LBLSourceFolder->setBuddy(EDTSourceFolder);
  LBLDestinationFolder->setBuddy(EDTDestinationFolder);

  auto* Grid = new QGridLayout(Box);
  Grid->setContentsMargins(10, 6, 10, 8);
  Grid->setHorizontalSpacing(4);
  Grid->setVerticalSpacing(2);
  Grid->addWidget(LBLSourceFolder, 0, 0, 1, 2);
  Grid->addWidget(EDTSourceFolder, 1, 0);
  Grid->addWidget(SpBTNSourceFolder, 1, 1);
  Grid->setColumnMinimumWidth(2, 40);
  Grid->addWidget(LBLDestinationFolder, 0, 3, 1, 2);
  Grid->addWidget(EDTDestinationFolder, 1, 3);
  Grid->addWidget(SpBTNDestinationFolder, 1, 4);
  Grid->setColumnStretch(5, 1);
  return Box;
}

QWidget* TFormMain::BuildTreePage() {
  TSTree = Named<QWidget>("TSTree");
  DriveSelCBB1 = Named<QComboBox>("DriveSelCBB1", TSTree);
  DriveSelCBB1->setFixedWidth(209);
  QList<QStorageInfo> Volumes = QStorageInfo::mountedVolumes();
  Volumes.erase(std::remove_if(Volumes.begin(), Volumes.end(),
                               [](const QStorageInfo& V) { return !V.isValid() || !V.isReady(); }),
                Volumes.end());
  std::sort(Volumes.begin(), Volumes.end(), [](const QStorageInfo& A, const QStorageInfo& B) {
    return A.isRoot() != B.isRoot() ? A.isRoot() : A.rootPath() < B.rootPath();
  });
  // The root is always there to choose, even where the system does not list it as a volume.
  if (Volumes.isEmpty() || !Volumes.front().isRoot())
    DriveSelCBB1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("/"),
                          QStringLiteral("/"));
  for (const QStorageInfo& V : Volumes)
    DriveSelCBB1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), V.rootPath(),
                          V.rootPath());
  const QString Current = QDir::currentPath();
  DriveRoot = QStorageInfo(Current).rootPath().toStdString();
  DriveSelCBB1->setCurrentIndex(std::max(0, DriveSelCBB1->findData(Q(DriveRoot))));

  Folders = new QFileSystemModel(this);
  Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  Folders->setReadOnly(true);
  DirList1 = Named<QTreeView>("DirList1", TSTree);
  DirList1->setModel(Folders);
  DirList1->setHeaderHidden(true);
  for (int Column = 1; Column < Folders->columnCount(); ++Column)
    DirList1->hideColumn(Column);
  DirList1->setMinimumWidth(200);
  FileList1 = Named<QListWidget>("FileList1", TSTree);

  auto* Lists = new QSplitter(Qt::Horizontal, TSTree);
  Lists->addWidget(DirList1);
  Lists->addWidget(FileList1);
  Lists->setSizes({328, 489});
  Lists->setChildrenCollapsible(false);
  auto* PageLayout = new QVBoxLayout(TSTree);
  PageLayout->setContentsMargins(4, 4, 4, 4);
  PageLayout->addWidget(DriveSelCBB1, 0, Qt::AlignLeft);
  PageLayout->addWidget(Lists, 1);

  // The lists start at the process's current drive and folder.
  ShowFolderInTree(Current.toStdString());
  FileList1ShowFolder(Current.toStdString());

  connect(DriveSelCBB1, &QComboBox::activated, this, Guarded([this] { DriveSelCBB1Change(); }));
  connect(DirList1, &QTreeView::clicked, this, Guarded([this] { DirList1Click(); }));
  connect(FileList1, &QListWidget::itemClicked, this, Guarded([this] { FileList1Click(); }));
  connect(FileList1, &QListWidget::itemDoubleClicked, this,
          Guarded([this] { FileList1DblClick(); }));
  return TSTree;
}

QWidget* TFormMain::BuildPlayerPanel() {
  auto* Holder = new QWidget;
  Holder->setMinimumHeight(74);
  PanelPlayerControls = Named<QFrame>("PanelPlayerControls", Holder);
  PanelPlayerControls->setFrameShape(QFrame::StyledPanel);
  SpBTNPlay =
      GlyphButton("SpBTNPlay", QStyle::SP_MediaPlay, QStringLiteral("Play"), PanelPlayerControls);
  SpBTNBreak = GlyphButton("SpBTNBreak", QStyle::SP_MediaPause, QStringLiteral("Pause"),
                           PanelPlayerControls);
  SpBTNStop =
      GlyphButton("SpBTNStop", QStyle::SP_MediaStop, QStringLiteral("Stop"), PanelPlayerControls);
  for (QToolButton* B : {SpBTNPlay, SpBTNBreak, SpBTNStop})
    B->setFixedSize(34, 28);
  LBLLength = Named<QLabel>("LBLLength", QStringLiteral("Length:"), PanelPlayerControls);
  LBLActualToMax = Named<QLabel>("LBLActualToMax", QStringLiteral("xxx"), PanelPlayerControls);
  ProgBarSongLength = Named<TSongProgressBar>("ProgBarSongLength", PanelPlayerControls);
  ProgBarSongLength->setRange(0, 0);
  ProgBarSongLength->setMaximum(0);
  ProgBarSongLength->setTextVisible(false);
  ProgBarSongLength->setFixedSize(321, 14);
  auto* Buttons = new QHBoxLayout;
  Buttons->setSpacing(4);
  Buttons->addWidget(SpBTNPlay);
  Buttons->addWidget(SpBTNBreak);
  Buttons->addWidget(SpBTNStop);
  Buttons->addSpacing(16);
  Buttons->addWidget(LBLLength);
  Buttons->addWidget(LBLActualToMax);
  Buttons->addStretch(1);
  auto* PlayerLayout = new QVBoxLayout(PanelPlayerControls);
  PlayerLayout->setContentsMargins(8, 6, 8, 8);
  PlayerLayout->setSpacing(6);
  PlayerLayout->addLayout(Buttons);
  PlayerLayout->addWidget(ProgBarSongLength);

  PanelID3Information = Named<QFrame>("PanelID3Information", Holder);
  PanelID3Information->setFrameShape(QFrame::StyledPanel);
  auto* Tags = new QGridLayout(PanelID3Information);
  Tags->setContentsMargins(8, 4, 8, 4);
  Tags->setVerticalSpacing(2);
  const std::pair<const char*, QLineEdit**> Boxes[] = {
      {"Album:", &EDTAlbum}, {"Interpret:", &EDTInterpret}, {"Title:", &EDTTitle}};
  const char* Names[] = {"EDTAlbum", "EDTInterpret", "EDTTitle"};
  int Row = 0;
  for (const auto& [Caption, Edit] : Boxes) {
    *Edit = Named<QLineEdit>(Names[Row], PanelID3Information);
    (*Edit)->setEnabled(false);
    Tags->addWidget(new QLabel(QString::fromLatin1(Caption), PanelID3Information), Row, 0);
    Tags->addWidget(*Edit, Row, 1);
    ++Row;
  }

  auto* Layout = new QHBoxLayout(Holder);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(PanelPlayerControls);
  Layout->addWidget(PanelID3Information, 1);
  return Holder;
}

void TFormMain::PrepareSongTable(int DataRows) {
  StrGridSongs->setColumnCount(7);
  StrGridSongs->setRowCount(DataRows);
  for (int Column = 0; Column < 7; ++Column) {
    StrGridSongs->setHorizontalHeaderItem(
        Column, new QTableWidgetItem(QString::fromLatin1(SongColumns[Column].Heading)));
    StrGridSongs->setColumnWidth(Column, SongColumns[Column].Width);
  }
}

std::string TFormMain::Cell(int ACol, int ARow) const {
  const QTableWidgetItem* Item =
      ARow == 0 ? StrGridSongs->horizontalHeaderItem(ACol) : StrGridSongs->item(ARow - 1, ACol);
  return Item != nullptr ? Item->text().toStdString() : std::string();
}

// ---- Menu commands

void TFormMain::Exit1Click() {
  if (Dialogs().MessageBox("You really want to quit the program?", "Quit!",
                           TMsgType::mtConfirmation, TMsgButtons::mbOKCancel) == TModalResult::mrOk)
    close();
}

void TFormMain::Settings1Click() {
  FormSettings->exec();
  RefreshDestination();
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
  SourceFolder = EDTSourceFolder->text().toStdString();
  SongList.clear();
  SearchFiles(SourceFolder, "*.mp3", SongList);
  FillSongTable(SongList);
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
  SourceFolder = SharedFunctions->BrowseForFolder("Select the Path", SourceFolder);
  EDTSourceFolder->setText(Q(SourceFolder));
  if (Settings->SaveInFollowingFolder == 0)
    EDTDestinationFolder->setText(Q(SourceFolder));
  SpBTNPlay->setEnabled(!Cell(1, 1).empty());
}

void TFormMain::SpBTNDestinationFolderClick() {
  const std::string Start =
      Settings->SaveInFollowingFolder != 0 ? Settings->DefaultPath : SourceFolder;
  DestinationFolder = SharedFunctions->BrowseForFolder("Select the Path", Start);
  EDTDestinationFolder->setText(Q(DestinationFolder));
}

void TFormMain::ShowFolderInTree(const std::string& Folder) {
  Folders->setRootPath(Q(DriveRoot));
  DirList1->setRootIndex(Folders->index(Q(DriveRoot)));
  const QModelIndex Index = Folders->index(Q(Folder));
  if (Index.isValid()) {
    DirList1->setCurrentIndex(Index);
    DirList1->expand(Index);
    DirList1->scrollTo(Index, QAbstractItemView::PositionAtCenter);
  }
}

void TFormMain::DriveSelCBB1Change() {
  DriveRoot = DriveSelCBB1->currentData().toString().toStdString();
  // A volume that went away or cannot be read cannot be opened.
  if (!platform::DirectoryExists(platform::SystemToWide(DriveRoot)) ||
      !QDir(Q(DriveRoot)).isReadable()) {
    ShowMessage("Hallo");
    return;
  }
  ShowFolderInTree(DriveRoot);
}

void TFormMain::FileList1ShowFolder(const std::string& Folder) {
  FileListFolder = Folder;
  // Files, hidden ones too; no fifos or devices, which the player must never open.
  const QStringList Names =
      QDir(Q(Folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  FileList1->clear();
  FileList1->addItems(Names);
}

std::vector<std::string> TFormMain::FileList1Items() const {
  std::vector<std::string> Items;
  for (int i = 0; i < FileList1->count(); ++i)
    Items.push_back(FileList1->item(i)->text().toStdString());
  return Items;
}

void TFormMain::SetFileList1Items(const std::vector<std::string>& Items) {
  FileList1->clear();
  for (const std::string& Item : Items)
    FileList1->addItem(Q(Item));
}

void TFormMain::DirList1Click() {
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
  if (Item == nullptr) {
    TreeFileName.clear();
  } else {
    std::string Folder = FileListFolder;
    if (!Folder.empty() && Folder.back() != Separator())
      Folder += Separator();
    TreeFileName = Folder + Item->text().toStdString();
  }
  SpBTNPlayClick(true);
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
  for (int Row = 1; Row <= static_cast<int>(Songs.size()); ++Row) {
    const std::string& Song = Songs[static_cast<std::size_t>(Row - 1)];
    const std::u16string Wide = platform::SystemToWide(Song);
    MpegInfo->LoadFromFile(Wide);
    ID3Tag->ReadFromFile(Wide);
    const std::string Values[7] = {std::to_string(Row),
                                   NamePart(Song),
                                   LengthText(MpegInfo->Duration, DecimalSeparator),
                                   platform::WideToSystem(ID3Tag->GetAlbum()),
                                   platform::WideToSystem(ID3Tag->GetTitle()),
                                   platform::WideToSystem(ID3Tag->GetArtist()),
                                   platform::WideToSystem(ID3Tag->GetYear())};
    for (int Column = 0; Column < 7; ++Column)
      StrGridSongs->setItem(Row - 1, Column, new QTableWidgetItem(Q(Values[Column])));
  }
  StrGridSongs->setUpdatesEnabled(true);
}

void TFormMain::StrGridSongsSelectCell(int ACol, int ARow) {
  SelectedCol = ACol;
  SelectedRow = ARow;
  if (!Cell(1, 1).empty())
    SpBTNPlay->setEnabled(true);
}

void TFormMain::StrGridSongsDblClick() {
  // Tag and file-name editing arrives with the tag writer.
}

// ---- Playlist and player

void TFormMain::BitBtnSaveClick() {
  if (SongList.empty()) {
    ShowMessage("There are no mp3-files to create a playlist.");
    return;
  }
  switch (CreatePlaylist()) {
  case TPlaylistOutcome::poCreated:
    ShowMessage("Playlist created...");
    break;
  case TPlaylistOutcome::poFailed:
    ShowMessage("There are an error occurred,\r\nplease try again.");
    break;
  case TPlaylistOutcome::poCancelled:
    break;
  }
}

TPlaylistOutcome TFormMain::CreatePlaylist() {
  try {
    // 1. The file name: the stored title, or one typed now.
    std::string Name;
    if (Settings->PlaylistTitleFollowing == 1) {
      Name = DestinationFolder + Separator() + ChangeFileExt(Settings->PlaylistTitle, ".m3u");
    } else {
      std::string Title;
      if (!Dialogs().InputQuery("Enter Playlist-title",
                                "Please enter the title for the playlist:", Title, 255))
        return TPlaylistOutcome::poCancelled;
      std::replace(Title.begin(), Title.end(), '.', '_');
      Name = DestinationFolder + Separator() + (Title.empty() ? "list" : Title) + ".m3u";
    }
    // 2. Never overwrite without asking.
    if (platform::FileExists(platform::SystemToWide(Name)) &&
        Dialogs().MessageBox(
            "The file already exists " + NamePart(Name) + "\r\nShould be override the file?",
            "Warning", TMsgType::mtWarning, TMsgButtons::mbYesNoCancel) != TModalResult::mrYes)
      return TPlaylistOutcome::poCancelled;
    // 3.
    TTextFile File;
    SharedFunctions->CreateEmptyFile(Name, File);
    File.Append();
    // 4.
    if (Settings->RelativePaths == 0)
      SharedFunctions->WritePlaylist(File, SongList, *MpegInfo, *ID3Tag);
    else
      SharedFunctions->WritePlaylistWithPaths(File, SongList, *MpegInfo, *ID3Tag,
                                              BuildRelativePaths(SongList));
    return TPlaylistOutcome::poCreated;
  } catch (...) {
    return TPlaylistOutcome::poFailed;
  }
}

std::vector<std::string>
TFormMain::BuildRelativePaths(const std::vector<std::string>& Songs) const {
  std::string Source = SourceFolder;
  std::string Destination = DestinationFolder;
  if (NativePathStyle() == TPathStyle::psLinux) {
    // A player resolves a relative line from the folder the playlist really lies in: through a
    // link or a "..", the typed text may name another place. The real folders give lines that
    // always lead to the song.
    const auto Real = [](std::string& Folder) {
      if (Folder.empty() || Folder.front() != '/')
        return; // not absolute: the lines stay absolute
      std::error_code Error;
      const auto Path = std::filesystem::canonical(std::filesystem::path(Folder), Error);
      if (!Error)
        Folder = Path.string();
    };
    Real(Source);
    Real(Destination);
  }
  return RelativePathLines(Source, Destination, Songs, NativePathStyle());
}

void TFormMain::SpBTNPlayClick(bool /*FromFileList*/) {
  // Playback arrives with the media player adapter.
}

void TFormMain::SpBTNBreakClick() {}

void TFormMain::SpBTNStopClick() {}

void TFormMain::Timer1Timer() {}

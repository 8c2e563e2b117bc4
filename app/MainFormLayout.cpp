// The main window's controls and their layout; the behaviour is in MainForm.cpp and the files
// beside it.
#include "app/MainForm.h"

#include "app/FormText.h"
#include "app/Guard.h"
#include "app/SongProgressBar.h"
#include "app/SongStatusBar.h"
#include "app/SongTableFit.h"
#include "app/SongTableOrder.h"
#include "app/WindowMemory.h"
#include "settings/SettingsData.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One song table column: its starting width in pixels and its heading text.
struct TColumn {
  int Width;
  const char* Heading;
};
// Index 1 must stay "Filename", because TSongTableFit is given column 1. PrepareSongTable reads
// the first seven entries. The widths, in this order, become the default widths handed to
// TWindowMemory.
constexpr TColumn SongColumns[] = {{20, "#"},      {215, "Filename"}, {50, "Length"},
                                   {160, "Album"}, {170, "Title"},    {150, "Artist"},
                                   {50, "Year"}};

// Builds a TWidget from the forwarded constructor arguments and sets its object name, read as
// Latin-1. Each control can then be found by that name with findChild.
template <class TWidget, class... TArgs> TWidget* Named(const char* Name, TArgs&&... Args) {
  auto* W = new TWidget(std::forward<TArgs>(Args)...);
  W->setObjectName(QString::fromLatin1(Name));
  return W;
}

// Rows high enough for the accents of capitals ("Fjärran Ö"), which reach above the font's own
// line height.
class TAccentRows : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Takes the base hint and raises its height to the bounding box of accented capitals and
  // descenders plus 4 pixels. It never lowers it: a base of 16 with glyphs 19 high gives 23, and a
  // base of 30 stays 30.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
    const QRect Glyphs = QFontMetrics(Option.font).boundingRect(QStringLiteral("ÅÄÖÉÊÑgjpqy"));
    Size.setHeight(std::max(Size.height(), Glyphs.height() + 4));
    return Size;
  }
};

// Parent is dereferenced for its style, so it must not be null. The same text serves as tooltip
// and accessible name.
QToolButton* GlyphButton(const char* Name, QStyle::StandardPixmap Glyph, const QString& Tip,
                         QWidget* Parent) {
  auto* Button = Named<QToolButton>(Name, Parent);
  Button->setIcon(Parent->style()->standardIcon(Glyph));
  Button->setToolTip(Tip);
  Button->setAccessibleName(Tip); // the button shows only its glyph
  Button->setAutoRaise(false);
  return Button;
}

} // namespace

// Order matters here. BuildFolderBox, BuildTreePage and BuildPlayerPanel create the line edits,
// TSTree and the player buttons that the connections further down use. Settings must already hold
// its IniFile before this runs.
void TFormMain::BuildWindow() {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Tamboril"));
  // Starting size and place of the window, set before TWindowMemory is created below.
  setMinimumSize(833, 697);
  resize(833, 771);
  move(247, 148);
  BuildMenu();

  auto* Central = new QWidget(this);
  auto* Layout = new QVBoxLayout(Central);
  Layout->setContentsMargins(4, 6, 4, 6);
  Layout->setSpacing(6);
  Layout->addWidget(BuildFolderBox());

  // Tab 0 is the song table page and tab 1 the tree page. The playback code tells them apart by
  // currentIndex() != 0.
  PGCFolderEdit = Named<QTabWidget>("PGCFolderEdit", Central);
  // Created without a parent; addTab below reparents it into the tab widget.
  TSInfo = Named<QWidget>("TSInfo");
  StrGridSongs = Named<QTableWidget>("StrGridSongs", TSInfo);
  // Read-only, and one cell is selected at a time, not a whole row.
  StrGridSongs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StrGridSongs->setSelectionMode(QAbstractItemView::SingleSelection);
  StrGridSongs->setSelectionBehavior(QAbstractItemView::SelectItems);
  StrGridSongs->verticalHeader()->setVisible(false);
  // Row height is the font's line height plus 6 pixels.
  StrGridSongs->verticalHeader()->setDefaultSectionSize(StrGridSongs->fontMetrics().height() + 6);
  StrGridSongs->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  StrGridSongs->horizontalHeader()->setHighlightSections(false);
  StrGridSongs->horizontalHeader()->setMinimumSectionSize(20);
  StrGridSongs->setAlternatingRowColors(true);
  StrGridSongs->setWordWrap(false);
  // Tab moves on to the next control; the arrows move inside the table.
  StrGridSongs->setTabKeyNavigation(false);
  // The file name column gives way to the vertical scroll bar, down to 150 pixels.
  new TSongTableFit(StrGridSongs, 1, 150);
  // Zero margins let the table fill its tab page.
  auto* InfoLayout = new QVBoxLayout(TSInfo);
  InfoLayout->setContentsMargins(0, 0, 0, 0);
  InfoLayout->addWidget(StrGridSongs);
  PGCFolderEdit->addTab(TSInfo, QStringLiteral("Detail-Information"));
  PGCFolderEdit->addTab(BuildTreePage(), QStringLiteral("Treeview"));
  // The tree page is shown first, although it is the second tab.
  PGCFolderEdit->setCurrentWidget(TSTree);
  // Stretch 1 gives the tabs all spare height; the folder box, player panel and bottom panel keep
  // their own heights.
  Layout->addWidget(PGCFolderEdit, 1);

  Layout->addWidget(BuildPlayerPanel());

  PanelBottom = Named<QFrame>("PanelBottom", Central);
  PanelBottom->setFixedHeight(58);
  // The "&" makes Alt+S the button's mnemonic.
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
  StatusBarMain = new TSongStatusBar(this);
  setStatusBar(StatusBarMain);

  // The window's place, the columns' widths and the order of the last run.
  std::vector<int> Widths;
  // Default widths, in the column order of SongColumns.
  for (const TColumn& Column : SongColumns)
    Widths.push_back(Column.Width);
  // Memory is built before TableOrder because TableOrder starts from Memory's stored order.
  Memory = new TWindowMemory(*this, *StrGridSongs, Settings->IniFile, Widths);
  TableOrder =
      std::make_unique<TSongTableOrder>(*StrGridSongs->horizontalHeader(), Memory->StoredOrder());
  // Memory gets the order as text through this callback, and the callback captures this.
  Memory->CurrentOrder = [this] { return TableOrder->Text(); };
  // A heading's click sorts; it does not move the current cell into that column as a table's
  // heading otherwise does.
  disconnect(StrGridSongs->horizontalHeader(), &QHeaderView::sectionPressed, StrGridSongs, nullptr);
  disconnect(StrGridSongs->horizontalHeader(), &QHeaderView::sectionEntered, StrGridSongs, nullptr);
  // Clicks on headings are routed to StrGridSongsHeadingClick, inside RunGuarded.
  connect(StrGridSongs->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int Column) { RunGuarded([this, Column] { StrGridSongsHeadingClick(Column); }); });

  // Ticks once a second. Timer1Timer returns at once while the position bar's maximum is 0, that
  // is while no song is loaded.
  Timer1 = Named<QTimer>("Timer1", this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
  Timer1->start();

  // textChanged fires for typing and for text set by code alike.
  connect(EDTSourceFolder, &QLineEdit::textChanged, this,
          Guarded([this] { EDTSourceFolderChange(); }));
  connect(EDTDestinationFolder, &QLineEdit::textChanged, this,
          Guarded([this] { EDTDestinationFolderChange(); }));
  connect(SpBTNSourceFolder, &QToolButton::clicked, this,
          Guarded([this] { SpBTNSourceFolderClick(); }));
  connect(SpBTNDestinationFolder, &QToolButton::clicked, this,
          Guarded([this] { SpBTNDestinationFolderClick(); }));
  // Row and Col are -1 when the table loses its current cell, for example when it is emptied; such
  // changes are dropped. The row is passed 1-based and after the column: table row 0 arrives as
  // Row 1, which SongListFile maps back to SongList[0].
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
  // menuBar() creates the window's menu bar on its first call.
  MainMenuMainForm = menuBar();
  MainMenuMainForm->setObjectName(QStringLiteral("MainMenuMainForm"));
  File1 = MainMenuMainForm->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Exit1 = File1->addAction(QStringLiteral("E&xit"));
  Exit1->setObjectName(QStringLiteral("Exit1"));
  // Ctrl+Q runs Exit1Click through the guarded connection below.
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  Edit1 = MainMenuMainForm->addMenu(QStringLiteral("&Edit"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Settings1 = Edit1->addAction(QStringLiteral("Se&ttings"));
  Settings1->setObjectName(QStringLiteral("Settings1"));
  help1 = MainMenuMainForm->addMenu(QStringLiteral("&Help"));
  help1->setObjectName(QStringLiteral("help1"));
  Help2 = help1->addAction(QStringLiteral("Help"));
  Help2->setObjectName(QStringLiteral("Help2"));
  Help2->setShortcut(QKeySequence(Qt::Key_F1));
  // With Qt::ApplicationShortcut, F1 works while any window of the application is active, not only
  // this one.
  Help2->setShortcutContext(Qt::ApplicationShortcut);
  About1 = help1->addAction(QStringLiteral("&About"));
  About1->setObjectName(QStringLiteral("About1"));
  // The source folder's browse button has no menu entry to carry its key.
  ChooseSourceFolder = new QAction(QStringLiteral("Choose source folder"), this);
  ChooseSourceFolder->setObjectName(QStringLiteral("ChooseSourceFolder"));
  ChooseSourceFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  // An action's shortcut only fires once the action belongs to a shown widget. Adding it to the
  // window makes Ctrl+O work without a menu entry.
  addAction(ChooseSourceFolder);
  connect(ChooseSourceFolder, &QAction::triggered, this,
          Guarded([this] { SpBTNSourceFolderClick(); }));
  connect(Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
  connect(Settings1, &QAction::triggered, this, Guarded([this] { Settings1Click(); }));
  connect(Help2, &QAction::triggered, this, Guarded([this] { Help2Click(); }));
  connect(About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));
}

// Row 0 holds the labels, each spanning its edit and button. Row 1 holds the edits with their
// buttons. Column 2 is a gap of at least 40 pixels, and column 5 takes all spare width, so both
// groups stay at the left. The box has no parent until BuildWindow adds it to its layout.
QWidget* TFormMain::BuildFolderBox() {
  GrpBoxFolderSelect = Named<QGroupBox>("GrpBoxFolderSelect");
  auto* Box = GrpBoxFolderSelect;
  LBLSourceFolder = Named<QLabel>("LBLSourceFolder", QStringLiteral("Source Folder:"), Box);
  EDTSourceFolder = Named<QLineEdit>("EDTSourceFolder", Box);
  SpBTNSourceFolder = GlyphButton("SpBTNSourceFolder", QStyle::SP_DirOpenIcon,
                                  QStringLiteral("Choose source folder"), Box);
  LBLDestinationFolder =
      Named<QLabel>("LBLDestinationFolder", QStringLiteral("Destination Folder:"), Box);
  EDTDestinationFolder = Named<QLineEdit>("EDTDestinationFolder", Box);
  SpBTNDestinationFolder = GlyphButton("SpBTNDestinationFolder", QStyle::SP_DirOpenIcon,
                                       QStringLiteral("Choose destination folder"), Box);
  // Both edits keep 288 pixels whatever the window width.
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
  // Volumes that are not valid or not ready are dropped before the list is filled.
  QList<QStorageInfo> Volumes = QStorageInfo::mountedVolumes();
  Volumes.erase(std::remove_if(Volumes.begin(), Volumes.end(),
                               [](const QStorageInfo& V) { return !V.isValid() || !V.isReady(); }),
                Volumes.end());
  // The root volume comes first; all others follow in order of their root paths.
  std::sort(Volumes.begin(), Volumes.end(), [](const QStorageInfo& A, const QStorageInfo& B) {
    return A.isRoot() != B.isRoot() ? A.isRoot() : A.rootPath() < B.rootPath();
  });
  // The root is always there to choose, even where the system does not list it as a volume.
  if (Volumes.isEmpty() || !Volumes.front().isRoot())
    DriveSelCBB1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("/"),
                          QStringLiteral("/"));
  // Each entry carries its root path both as text and as item data, so findData below matches on
  // the path.
  for (const QStorageInfo& V : Volumes)
    DriveSelCBB1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), V.rootPath(),
                          V.rootPath());
  const QString Current = QDir::currentPath();
  // DriveRoot is the root path of the volume that holds the process's current folder.
  DriveRoot = QStorageInfo(Current).rootPath().toStdString();
  // findData returns -1 when that root is not in the list. std::max then falls back to entry 0,
  // which is "/" or the root volume.
  DriveSelCBB1->setCurrentIndex(std::max(0, DriveSelCBB1->findData(Q(DriveRoot))));

  // With DontWatchForChanges the model does not follow the disk by itself; expanding a folder
  // calls RefreshTreeFolder below.
  Folders = new QFileSystemModel(this);
  Folders->setOption(QFileSystemModel::DontWatchForChanges);
  // Folders only: files, "." and ".." are filtered out.
  Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // Read-only, so the tree cannot rename items or accept drops.
  Folders->setReadOnly(true);
  DirList1 = Named<QTreeView>("DirList1", TSTree);
  DirList1->setModel(Folders);
  DirList1->setHeaderHidden(true);
  // Folders in name order; the model keeps the order it read them in unless asked.
  DirList1->setSortingEnabled(true);
  DirList1->sortByColumn(0, Qt::AscendingOrder);
  // QFileSystemModel's columns after the name (size, type, date) are hidden, leaving a single name
  // column.
  for (int Column = 1; Column < Folders->columnCount(); ++Column)
    DirList1->hideColumn(Column);
  DirList1->setMinimumWidth(200);
  FileList1 = Named<QListWidget>("FileList1", TSTree);
  // The delegate is owned by FileList1.
  FileList1->setItemDelegate(new TAccentRows(FileList1));

  auto* Lists = new QSplitter(Qt::Horizontal, TSTree);
  Lists->addWidget(DirList1);
  Lists->addWidget(FileList1);
  // Starting widths of the tree and the file list. Neither can be collapsed to nothing, and the
  // tree keeps at least 200 pixels.
  Lists->setSizes({328, 489});
  Lists->setChildrenCollapsible(false);
  auto* PageLayout = new QVBoxLayout(TSTree);
  PageLayout->setContentsMargins(4, 4, 4, 4);
  PageLayout->addWidget(DriveSelCBB1, 0, Qt::AlignLeft);
  PageLayout->addWidget(Lists, 1);

  // The lists start at the process's current drive and folder.
  ShowFolderInTree(Current.toStdString());
  // Both lists are given the same folder as std::string.
  FileList1ShowFolder(Current.toStdString());

  // activated fires only on the user's choice. The setCurrentIndex call above does not run
  // DriveSelCBB1Change.
  connect(DriveSelCBB1, &QComboBox::activated, this, Guarded([this] { DriveSelCBB1Change(); }));
  // A folder picked with the keyboard acts as a click does.
  connect(DirList1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { TreeCurrentChanged(); });
  // The current-item handler above already follows keyboard moves; this one receives mouse clicks
  // with their index.
  connect(DirList1, &QTreeView::clicked, this, [this](const QModelIndex& I) { TreeClicked(I); });
  connect(DirList1, &QTreeView::expanded, this,
          [this](const QModelIndex& I) { RunGuarded([this, I] { RefreshTreeFolder(I); }); });
  // directoryLoaded comes after the model has finished reading a folder's entries.
  connect(Folders, &QFileSystemModel::directoryLoaded, this,
          [this](const QString& Path) { TreeFolderLoaded(Path); });
  // The model sorts and adds rows after it said a folder was loaded: the folder waiting to be
  // shown may move out of sight again, so it is scrolled to once more.
  connect(Folders, &QFileSystemModel::layoutChanged, this, [this] { SelectPendingTreeFolder(); });
  connect(Folders, &QFileSystemModel::rowsInserted, this, [this] { SelectPendingTreeFolder(); });
  // Once the user moves around in the tree, loading folders no longer scrolls it.
  connect(DirList1->verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this] { PendingTreeFolder.clear(); });
  connect(DirList1, &QTreeView::collapsed, this, [this] { PendingTreeFolder.clear(); });
  connect(FileList1, &QListWidget::itemClicked, this, Guarded([this] { FileList1Click(); }));
  connect(FileList1, &QListWidget::itemDoubleClicked, this,
          Guarded([this] { FileList1DblClick(); }));
  return TSTree;
}

// A frame with the player controls on the left and a frame with the song's tags on the right; the
// tag frame takes the spare width.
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
  // All three player buttons share one fixed size.
  for (QToolButton* B : {SpBTNPlay, SpBTNBreak, SpBTNStop})
    B->setFixedSize(34, 28);
  LBLLength = Named<QLabel>("LBLLength", QStringLiteral("Length:"), PanelPlayerControls);
  LBLActualToMax = Named<QLabel>("LBLActualToMax", QStringLiteral("xxx"), PanelPlayerControls);
  auto* Bar = Named<TSongProgressBar>("ProgBarSongLength", PanelPlayerControls);
  // Each callback is run inside RunGuarded. The move handler ignores which button is held, because
  // the press already decided whether the bar is being dragged.
  Bar->OnMouseDown = [this](Qt::MouseButton Button, int X) {
    RunGuarded([=, this] { ProgBarSongLengthMouseDown(Button, X); });
  };
  Bar->OnMouseMove = [this](Qt::MouseButton, int X) {
    RunGuarded([=, this] { ProgBarSongLengthMouseMove(X); });
  };
  Bar->OnMouseUp = [this](Qt::MouseButton Button, int X) {
    RunGuarded([=, this] { ProgBarSongLengthMouseUp(Button, X); });
  };
  ProgBarSongLength = Bar;
  // A maximum of 0 marks "nothing loaded": Timer1Timer checks it, and LoadAndStart sets it to the
  // song's length.
  ProgBarSongLength->setRange(0, 0);
  ProgBarSongLength->setMaximum(0);
  ProgBarSongLength->setTextVisible(false);
  // The fixed width is the divisor when a click becomes a position. A click at X 160 on a song of
  // length 1000 gives 160000 / 321, about 498.4, rounded to 498.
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
  // Boxes and Names are read by the same index. Row serves both as the grid row and as the index
  // into Names, so the two arrays must keep the same length and order.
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

// Sets seven columns and DataRows rows, and recreates the heading items on every call. TableOrder
// can still be null here, so the sort indicator is shown only once it exists.
void TFormMain::PrepareSongTable(int DataRows) {
  StrGridSongs->setColumnCount(7);
  StrGridSongs->setRowCount(DataRows);
  for (int Column = 0; Column < 7; ++Column) {
    StrGridSongs->setHorizontalHeaderItem(
        Column, new QTableWidgetItem(QString::fromLatin1(SongColumns[Column].Heading)));
  }
  if (TableOrder)
    TableOrder->ShowIndicator();
  // Row numbers are never elided: the "#" column grows as far as the largest number needs (its
  // digits, the style's text margins, the grid line).
  const QFontMetrics Metrics(StrGridSongs->font());
  // The widest of the ten digits, so any row number fits.
  int Digit = 0;
  for (const QChar C : QStringLiteral("0123456789"))
    Digit = std::max(Digit, Metrics.horizontalAdvance(C));
  const int Margin =
      StrGridSongs->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, StrGridSongs) + 1;
  // The count of digits in DataRows, times the widest digit, plus both margins and one pixel for
  // the grid line. For 250 rows, with 8-pixel digits and a margin of 3: 3 * 8 + 6 + 1 = 31. For 0
  // rows the text "0" still counts as one digit.
  const int Needed = static_cast<int>(QString::number(DataRows).size()) * Digit + 2 * Margin + 1;
  // Memory receives the width the "#" column needs when it sets the column widths.
  Memory->ApplyColumnWidths(Needed);
  // The fit object must be a direct child of the table that carries TSongTableFit::Name, because
  // the cast relies on that name. It fits after the widths are applied, so the file name column
  // yields to the scroll bar from the new widths.
  if (auto* Fit =
          StrGridSongs->findChild<QObject*>(TSongTableFit::Name, Qt::FindDirectChildrenOnly))
    static_cast<TSongTableFit*>(Fit)->Fit();
}

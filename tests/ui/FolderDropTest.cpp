// Folders and MP3 files dropped on the main window from a file manager: what is taken, what is
// refused before the drop, that a taken folder rescans exactly as a typed one, and that no part
// of the window swallows a drop meant for it.

#include "app/FolderDrop.h"
#include "app/MainForm.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QUrl FileUrl(const std::string& PathBytes) {
  // Byte for byte, as a file manager writes a text/uri-list.
  return QUrl(
      QStringLiteral("file://") +
          QString::fromLatin1(QByteArray(PathBytes.data(), static_cast<qsizetype>(PathBytes.size()))
                                  .toPercentEncoding("/")),
      QUrl::StrictMode);
}

struct TDragResult {
  bool Accepted;
  Qt::DropAction Action;
};

// Drag enter, move and drop as Qt delivers them to Target; the drop only if the enter was
// accepted, as a real drag does.
TDragResult Drag(QWidget* Target, const QMimeData& Data,
                 Qt::DropActions Possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                 bool Drop = true) {
  const QPoint At = Target->rect().center();
  QDragEnterEvent Enter(At, Possible, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &Enter);
  if (!Enter.isAccepted())
    return {false, Qt::IgnoreAction};
  QDragMoveEvent Move(At, Possible, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &Move);
  EXPECT_TRUE(Move.isAccepted());
  EXPECT_EQ(Move.dropAction(), Enter.dropAction());
  if (Drop) {
    QDropEvent Dropped(QPointF(At), Possible, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Dropped);
    EXPECT_TRUE(Dropped.isAccepted());
    QApplication::processEvents(); // the rescan runs after the drop has returned
  }
  return {true, Enter.dropAction()};
}

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& List) {
  auto Data = std::make_unique<QMimeData>();
  Data->setUrls(List);
  return Data;
}

class FolderDropTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
    MakeSong(Music, "1 first.mp3");
    MakeSong(Music, "2 LOUD.MP3", "cbr16_8000_mono.mp3");
    std::ofstream(Music / "notes.txt") << "not a song";
    fs::create_directory(Music / "album.mp3");
    ASSERT_EQ(::mkfifo((Music / "pipe.mp3").c_str(), 0600), 0);
    Other = MakeFolder("Other");
    MakeSong(Other, "3 other.mp3");
    CreateWindows();
  }
  static std::string Source() { return FormMain->EDTSourceFolder->text().toStdString(); }
  static std::string Destination() { return FormMain->EDTDestinationFolder->text().toStdString(); }
  fs::path Music, Other;
};

TEST_F(FolderDropTest, WhatIsTakenAndWhatIsRefusedBeforeTheDrop) {
  const std::string M = Music.string();
  struct {
    const char* What;
    QList<QUrl> Items;
    std::string Folder; // empty: refused
  } Cases[] = {
      {"a folder", {FileUrl(M)}, M},
      {"a folder with a trailing slash", {FileUrl(M + "/")}, M},
      {"a song", {FileUrl(M + "/1 first.mp3")}, M},
      {"a song named in capitals", {FileUrl(M + "/2 LOUD.MP3")}, M},
      {"a folder whose name ends in .mp3", {FileUrl(M + "/album.mp3")}, M + "/album.mp3"},
      {"songs and the folder they lie in",
       {FileUrl(M + "/1 first.mp3"), FileUrl(M + "/2 LOUD.MP3"), FileUrl(M)},
       M},
      {"localhost", {QUrl(QStringLiteral("file://localhost") + QString::fromStdString(M))}, M},
      {"another kind of file", {FileUrl(M + "/notes.txt")}, ""},
      {"a fifo named like a song", {FileUrl(M + "/pipe.mp3")}, ""},
      {"a path that does not exist", {FileUrl(M + "/gone")}, ""},
      {"two folders", {FileUrl(M), FileUrl(Other.string())}, ""},
      {"songs of two folders",
       {FileUrl(M + "/1 first.mp3"), FileUrl(Other.string() + "/3 other.mp3")},
       ""},
      {"a song and something else", {FileUrl(M + "/1 first.mp3"), FileUrl(M + "/notes.txt")}, ""},
      {"a web address", {QUrl(QStringLiteral("https://example.invalid/music/a.mp3"))}, ""},
      {"another host", {QUrl(QStringLiteral("file://faraway") + QString::fromStdString(M))}, ""},
      {"no items", {}, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    FormMain->EDTSourceFolder->clear();
    const auto Data = Urls(C.Items);
    const TDragResult Result = Drag(FormMain, *Data);
    EXPECT_EQ(Result.Accepted, !C.Folder.empty());
    EXPECT_EQ(Source(), C.Folder);
    // A drop the enter refused is refused again should it come anyway.
    if (C.Folder.empty()) {
      QDropEvent Dropped(QPointF(5, 5), Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(FormMain, &Dropped);
      QApplication::processEvents();
      EXPECT_FALSE(Dropped.isAccepted());
      EXPECT_EQ(Source(), "");
    }
  }
  // Plain text is no folder.
  QMimeData Text;
  Text.setText(QString::fromStdString(M));
  EXPECT_FALSE(Drag(FormMain, Text).Accepted);
}

// A song that lies in the root folder stands for the root, "/", as a typed "/" would.
TEST_F(FolderDropTest, ASongInTheRootFolderMakesTheRootTheSource) {
  const fs::path Song = fs::path("/") / ("tamboril-drop-" + std::to_string(::getpid()) + ".mp3");
  std::error_code Error;
  fs::copy_file(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data/cbr16_8000_mono.mp3", Song, Error);
  if (Error)
    GTEST_SKIP() << "the root folder is not writable here";
  struct TRemove {
    fs::path File;
    ~TRemove() {
      std::error_code Ignored;
      fs::remove(File, Ignored);
    }
  } Remove{Song};
  ASSERT_TRUE(Drag(FormMain, *Urls({FileUrl(Song.string())})).Accepted);
  EXPECT_EQ(Source(), "/");
  EXPECT_EQ(FormMain->SourceFolder, "/");
  EXPECT_NE(std::find(FormMain->SongList.begin(), FormMain->SongList.end(), Song.string()),
            FormMain->SongList.end());
}

TEST_F(FolderDropTest, ADroppedFolderRescansExactlyAsTheTypedOne) {
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  const std::vector<std::string> Typed = FormMain->SongList;
  const std::string TypedDestination = Destination();
  const bool TypedSave = FormMain->BitBtnSave->isEnabled();
  ASSERT_EQ(Typed.size(), 2u);
  FormMain->EDTSourceFolder->clear();
  ASSERT_TRUE(FormMain->SongList.empty());

  ASSERT_TRUE(Drag(FormMain, *Urls({FileUrl(Music.string() + "/1 first.mp3")})).Accepted);
  EXPECT_EQ(FormMain->SourceFolder, Music.string());
  EXPECT_EQ(FormMain->SongList, Typed);
  EXPECT_EQ(FormMain->StrGridSongs->rowCount(), 2);
  EXPECT_EQ(FormMain->Cell(1, 1), fs::path(Typed[0]).filename().string());
  // The destination follows the source as after typing.
  EXPECT_EQ(Destination(), TypedDestination);
  EXPECT_EQ(FormMain->BitBtnSave->isEnabled(), TypedSave);
}

TEST_F(FolderDropTest, OnTheFolderBoxesTheDropGoesToThatBox) {
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  // A folder on the destination box sets the destination only.
  ASSERT_TRUE(Drag(FormMain->EDTDestinationFolder, *Urls({FileUrl(Other.string())})).Accepted);
  EXPECT_EQ(Destination(), Other.string());
  EXPECT_EQ(Source(), Music.string());
  // A song on the source box sets its folder there, not a URL typed into the text.
  ASSERT_TRUE(
      Drag(FormMain->EDTSourceFolder, *Urls({FileUrl(Other.string() + "/3 other.mp3")})).Accepted);
  EXPECT_EQ(Source(), Other.string());
  // Something else on a box is refused, and the box keeps its text.
  EXPECT_FALSE(
      Drag(FormMain->EDTSourceFolder, *Urls({FileUrl(Music.string() + "/notes.txt")})).Accepted);
  EXPECT_EQ(Source(), Other.string());
}

TEST_F(FolderDropTest, ADropIsACopyOrALinkNeverAMove) {
  // A move accepted by the window could make the file manager delete the dragged folder.
  struct {
    Qt::DropActions Possible;
    bool Accepted;
    Qt::DropAction Action;
  } Cases[] = {
      {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, true, Qt::CopyAction},
      {Qt::MoveAction | Qt::LinkAction, true, Qt::LinkAction},
      {Qt::MoveAction, false, Qt::IgnoreAction},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Possible));
    FormMain->EDTSourceFolder->clear();
    const TDragResult Result = Drag(FormMain, *Urls({FileUrl(Music.string())}), C.Possible);
    EXPECT_EQ(Result.Accepted, C.Accepted);
    EXPECT_EQ(Result.Action, C.Action);
    EXPECT_EQ(Source(), C.Accepted ? Music.string() : "");
  }
}

TEST_F(FolderDropTest, NamesThatAreNotUtf8KeepTheirBytesAndAreRefused) {
  // "Caf\xe9" in Latin-1: the folder exists, but the folder box could only hold another name.
  const std::string Latin1 = Root.string() + "/Caf\xe9";
  ASSERT_TRUE(fs::create_directory(fs::path(Latin1)));
  MakeSong(fs::path(Latin1), "1 first.mp3");
  const QUrl Url = FileUrl(Latin1);
  EXPECT_EQ(LocalPathBytes(Url), Latin1);
  EXPECT_FALSE(Drag(FormMain, *Urls({Url})).Accepted);
  EXPECT_EQ(Source(), "");
  // The same name in UTF-8 is taken.
  const std::string Utf8 = Root.string() + "/Caf\xc3\xa9";
  ASSERT_TRUE(fs::create_directory(fs::path(Utf8)));
  MakeSong(fs::path(Utf8), "1 first.mp3");
  EXPECT_TRUE(Drag(FormMain, *Urls({FileUrl(Utf8 + "/1 first.mp3")})).Accepted);
  EXPECT_EQ(Source(), Utf8);
  EXPECT_EQ(FormMain->SongList.size(), 1u);
}

TEST_F(FolderDropTest, NoPartOfTheWindowSwallowsADrop) {
  // Qt hands a drag to the widget under the cursor, or its nearest parent, that accepts drops.
  // Wherever that is, it must be the window or one of the two folder boxes.
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  for (QWidget* Page : {FormMain->TSInfo, FormMain->TSTree}) {
    FormMain->PGCFolderEdit->setCurrentWidget(Page);
    QApplication::processEvents();
    for (int Y = 0; Y < FormMain->height(); Y += 7)
      for (int X = 0; X < FormMain->width(); X += 7) {
        QWidget* Target = FormMain->childAt(X, Y);
        if (Target == nullptr)
          Target = FormMain;
        while (Target != nullptr && Target != FormMain && !Target->acceptDrops())
          Target = Target->parentWidget();
        ASSERT_TRUE(Target == FormMain || Target == FormMain->EDTSourceFolder ||
                    Target == FormMain->EDTDestinationFolder)
            << X << "," << Y << ": " << Target->metaObject()->className() << " "
            << Target->objectName().toStdString();
      }
  }
}

} // namespace

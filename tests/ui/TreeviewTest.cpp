// The "Treeview" tab's folder tree: the working folder shown and selected at start, the keyboard
// acting as a click, and a tree that costs nothing while nothing is done in it.

#include "app/MainForm.h"
#include "tests/ui/UiFixture.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeView>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// The tree lists folders on a thread of its own: on a busy machine late, not never.
constexpr int Bound = 30000;

class TreeviewTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // Many folders before the working folder: it moves far down once its parent has loaded.
    Many = MakeFolder("Music/many");
    for (int i = 0; i < 300; ++i)
      fs::create_directory(Many / ("a" + std::to_string(1000 + i)));
    Here = MakeFolder("Music/many/zz");
    MakeFolder("Music/many/zzz");
    const fs::path Before = fs::current_path();
    fs::current_path(Here);
    CreateWindows();
    fs::current_path(Before);
    Tree = FormMain->DirList1;
    Model = static_cast<QFileSystemModel*>(Tree->model());
  }
  std::string Current() const { return Model->filePath(Tree->currentIndex()).toStdString(); }
  bool Visible(const QModelIndex& Index) const {
    const QRect Rect = Tree->visualRect(Index);
    return !Rect.isEmpty() && Tree->viewport()->rect().contains(Rect.center());
  }
  // The names the tree shows under Folder, as loaded so far.
  QStringList Children(const fs::path& Folder) const {
    const QModelIndex Parent = Model->index(QString::fromStdString(Folder.string()));
    QStringList Names;
    for (int Row = 0; Row < Model->rowCount(Parent); ++Row)
      Names << Model->index(Row, 0, Parent).data().toString();
    return Names;
  }
  // QTest's own QTRY macros report to QTest, not to this runner: the waits say it themselves.
  void WaitUntilLoaded() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return Current() == Here.string() && Visible(Tree->currentIndex()) &&
                 Children(Many).size() == 302;
        },
        Bound))
        << "the working folder is not shown: " << Current() << " visible "
        << Visible(Tree->currentIndex()) << ", " << Children(Many).size() << " folders beside it";
  }

  fs::path Many, Here;
  QTreeView* Tree = nullptr;
  QFileSystemModel* Model = nullptr;
};

TEST_F(TreeviewTest, TheWorkingFolderIsSelectedAndVisibleAtStart) {
  ASSERT_NO_FATAL_FAILURE(WaitUntilLoaded());
  // Selecting it at start is no click: the source stays empty.
  EXPECT_EQ(FormMain->EDTSourceFolder->text(), "");
  EXPECT_TRUE(FormMain->SongList.empty());
  EXPECT_TRUE(Dialogs.Asked.empty());
}

TEST_F(TreeviewTest, TheKeyboardActsAsAClick) {
  ASSERT_NO_FATAL_FAILURE(WaitUntilLoaded());
  const QModelIndex Below = Tree->indexBelow(Tree->currentIndex());
  ASSERT_TRUE(Below.isValid());
  const fs::path Other = Model->filePath(Below).toStdString();
  std::ofstream(Other / "b.mp3") << "x";
  std::ofstream(Other / "notes.txt") << "x";
  Tree->setFocus();
  QTest::keyClick(Tree, Qt::Key_Down);
  EXPECT_EQ(Current(), Other.string());
  EXPECT_EQ(FormMain->TreeFolder, Other.string());
  EXPECT_EQ(FormMain->EDTSourceFolder->text().toStdString(), Other.string());
  EXPECT_EQ(FormMain->SongList, std::vector<std::string>{(Other / "b.mp3").string()});
  EXPECT_EQ(FormMain->FileList1Items(), std::vector<std::string>{"b.mp3"});
  QTest::keyClick(Tree, Qt::Key_Up);
  EXPECT_EQ(FormMain->EDTSourceFolder->text().toStdString(), Here.string());
  EXPECT_TRUE(FormMain->SongList.empty());

  // A mouse click on another folder runs the handler once, and a click on the current folder
  // runs it again.
  int Runs = 0;
  QObject::connect(FormMain->EDTSourceFolder, &QLineEdit::textChanged, [&Runs] { ++Runs; });
  const QPoint At = Tree->visualRect(Below).center();
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, At);
  EXPECT_EQ(FormMain->EDTSourceFolder->text().toStdString(), Other.string());
  EXPECT_EQ(Runs, 1);
  std::ofstream(Other / "c.mp3") << "x";
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, At);
  EXPECT_EQ(FormMain->FileList1Items(), (std::vector<std::string>{"b.mp3", "c.mp3"}));
}

// Nothing the tree shows is watched: folders that come and go cost nothing until the user looks
// again (opens or picks a folder), and then the tree shows them.
TEST_F(TreeviewTest, TheTreeReadsFoldersOnlyWhenTheUserLooks) {
  ASSERT_NO_FATAL_FAILURE(WaitUntilLoaded());
  int Changes = 0;
  for (const auto Signal : {&QFileSystemModel::rowsInserted, &QFileSystemModel::rowsRemoved})
    QObject::connect(Model, Signal, [&Changes] { ++Changes; });
  QObject::connect(Model, &QFileSystemModel::dataChanged, [&Changes] { ++Changes; });
  QObject::connect(Model, &QFileSystemModel::layoutChanged, [&Changes] { ++Changes; });
  // The last listings of the start come when they come: wait for a quiet spell.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const int Before = Changes;
        QTest::qWait(300);
        return Changes == Before;
      },
      Bound));
  Changes = 0;
  for (int Round = 0; Round < 20; ++Round) {
    fs::create_directory(Many / ("new" + std::to_string(Round)));
    fs::remove(Many / ("a" + std::to_string(1000 + Round)));
    fs::create_directory(Here / ("sub" + std::to_string(Round)));
    QTest::qWait(50);
  }
  QTest::qWait(500);
  EXPECT_EQ(Changes, 0) << "the tree followed the disk while nobody looked";
  EXPECT_EQ(Children(Many).size(), 302);

  // Opening a folder again reads it again.
  const QModelIndex Parent = Model->index(QString::fromStdString(Many.string()));
  Tree->collapse(Parent);
  Tree->expand(Parent);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Children(Many).contains("new19") && !Children(Many).contains("a1000"); },
      Bound));
  EXPECT_EQ(Children(Many).size(), 302);
  // Picking a folder reads it again: a click, also on the folder that is already current (as
  // the working folder is since the start, so making it current again would change nothing).
  const QModelIndex Picked = Model->index(QString::fromStdString(Here.string()));
  Tree->scrollTo(Picked);
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualRect(Picked).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Children(Here).size() == 20; }, Bound));
}

} // namespace

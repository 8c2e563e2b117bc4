// A long fill of the song table: rows as reading the songs in order gives them, the bar that
// says how far it is, and input that waits until the table is complete.

#include "app/ReadingProgress.h"
#include "app/MainForm.h"
#include "functions/LengthText.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/Text.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Each test may change the static timings of TReadingProgress and install Watch on the
// application, so TearDown puts the timings back to 500 ms and 50 ms for later tests.
class ReadingProgressTest : public UiTest {
protected:
  void TearDown() override {
    TReadingProgress::ShowAfter = std::chrono::milliseconds(500);
    TReadingProgress::PaintEvery = std::chrono::milliseconds(50);
    // Removed before the base TearDown so no later paint reaches OnPaint, whose lambda refers to
    // locals of a test that has ended.
    qApp->removeEventFilter(&Watch);
    UiTest::TearDown();
  }

  // Calls a function for every paint of the reading bar.
  struct TWatch : QObject {
    std::function<void(QProgressBar*)> OnPaint;
    bool eventFilter(QObject* Object, QEvent* Event) override {
      if (Event->type() == QEvent::Paint && Object->objectName() == "ProgBarReading" && OnPaint)
        OnPaint(static_cast<QProgressBar*>(Object));
      // Returning false lets every paint go on as usual; the filter only watches.
      return false;
    }
  } Watch;
};

// Of the 24 files, each with i % 4 == 3 is plain text, and each with i % 4 == 2 has an empty
// title. Each i with i % 7 == 5 (5, 12 and 19) adds a path that never exists right after its song,
// so the table gets 27 rows.
TEST_F(ReadingProgressTest, RowsAreThoseOfReadingTheSongsInOrder) {
  const fs::path Music = MakeFolder("Music");
  std::vector<std::string> Songs;
  const char* const Fixtures[] = {"cbr128_44100_stereo.mp3", "vbr_22050_stereo.mp3",
                                  "cbr16_8000_mono.mp3"};
  for (int i = 0; i < 24; ++i) {
    const std::string Name = "song " + std::to_string(i) + ".mp3";
    if (i % 4 == 3) {
      // No MPEG stream, no tag: no length, no texts.
      std::ofstream(Music / Name) << "no song here";
    } else {
      const std::u16string Title = i % 4 == 2 ? u"" : u"Title " + platform::SystemToWide(Name);
      MakeSong(Music, Name, Fixtures[i % 3], {u"Made Up Album", Title, u"Invented Band", u"2011"});
    }
    Songs.push_back((Music / Name).string());
    if (i % 7 == 5)
      Songs.push_back((Music / ("gone " + std::to_string(i) + ".mp3")).string());
  }
  CreateWindows();
  FormMain->DecimalSeparator = ",";

  TMpegInfo Info;
  TID3v2Tag Tag;
  std::vector<std::string> Expected;
  for (std::size_t i = 0; i < Songs.size(); ++i) {
    const std::u16string Wide = platform::SystemToWide(Songs[i]);
    const bool HasStream = Info.LoadFromFile(Wide) == rcOk;
    const bool HasTag = Tag.ReadFromFile(Wide) == rcOk;
    // A failed tag read gives empty texts, whatever Tag still holds from the song before.
    const auto Text = [&](const std::u16string& S) {
      return HasTag ? platform::WideToSystem(S) : std::string();
    };
    // A row reads, for the first song, "1|song 0.mp3|<length>|Made Up Album|Title song
    // 0.mp3|Invented Band|2011".
    Expected.push_back(std::to_string(i + 1) + "|" + fs::path(Songs[i]).filename().string() + "|" +
                       (HasStream ? LengthText(Info.Duration, ",") : "") + "|" +
                       Text(Tag.GetAlbum()) + "|" + Text(Tag.GetTitle()) + "|" +
                       Text(Tag.GetArtist()) + "|" + Text(Tag.GetYear()));
  }
  FormMain->FillSongTable(Songs);
  EXPECT_EQ(Rows(), Expected);
  EXPECT_EQ(FormMain->MpegInfo->Duration, Info.Duration);
  EXPECT_EQ(FormMain->ID3Tag->FileName, Tag.FileName);
  EXPECT_EQ(FormMain->ID3Tag->GetTitle(), Tag.GetTitle());
}

// The bar shows how far the fill is while it runs, with the busy cursor; a key pressed meanwhile
// waits and then works on the complete table.
TEST_F(ReadingProgressTest, TheBarPaintsWhileInputWaitsForTheTable) {
  const fs::path Music = MakeFolder("Music");
  constexpr int Count = 40;
  for (int i = 0; i < Count; ++i)
    MakeSong(Music, "track " + std::to_string(100 + i) + ".mp3", "cbr64_22050_stereo.mp3",
             {u"", u"Tune " + platform::SystemToWide(std::to_string(i)), u"", u""});
  CreateWindows();
  // Paints only happen on an exposed window, and the test counts paints.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain, 30000));
  // With both at zero the bar shows at once and paints for each song, so the text 20 of 40 is sure
  // to be seen.
  TReadingProgress::ShowAfter = std::chrono::milliseconds(0);
  TReadingProgress::PaintEvery = std::chrono::milliseconds(0);

  std::vector<std::string> Texts;
  bool Posted = false, Handled = false, Busy = true;
  // Handled turns true if any dialog was asked by the time of a paint, which would mean the posted
  // Enter ran during the fill. Busy stays true only if every paint had the wait cursor.
  Watch.OnPaint = [&](QProgressBar* Bar) {
    Texts.push_back(Bar->text().toStdString());
    Handled |= !Dialogs.Asked.empty();
    Busy &= QApplication::overrideCursor() != nullptr &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    // Posted on the first paint only, so the key events wait in the queue for the whole fill.
    if (!Posted) {
      // Enter presses "&Save", which asks for the playlist's title.
      QCoreApplication::postEvent(FormMain, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
      QCoreApplication::postEvent(FormMain, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, {}));
      Posted = true;
    }
  };
  qApp->installEventFilter(&Watch);
  // "&Save" is enabled during the fill: only the wait keeps Enter from pressing it.
  FormMain->EDTDestinationFolder->setText(QString::fromStdString(Music.string()));
  ASSERT_TRUE(FormMain->BitBtnSave->isEnabled());
  Dialogs.Answers.push_back({TModalResult::mrOk, "waited"});
  // The new source text runs the whole fill before setText returns, and the paints are collected
  // meanwhile.
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));

  ASSERT_GE(Texts.size(), 2u);
  EXPECT_EQ(Texts.front(), "Reading songs: 0 of 40");
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), "Reading songs: 20 of 40"), Texts.end());
  EXPECT_FALSE(Handled) << "a key was handled before the table was complete";
  EXPECT_TRUE(Busy);
  EXPECT_EQ(FormMain->findChild<QProgressBar*>("ProgBarReading"), nullptr);
  ASSERT_EQ(FormMain->StrGridSongs->rowCount(), Count);

  // Only now does the queued Enter run. It asks for the title (answered "waited") and then reports
  // the playlist, giving two dialogs.
  QApplication::processEvents();
  ASSERT_EQ(Dialogs.Asked.size(), 2u);
  EXPECT_EQ(Dialogs.Asked.back().Text, "Playlist created...");
  std::ifstream In(Music / "waited.m3u", std::ios::binary);
  const std::string List{std::istreambuf_iterator<char>(In), {}};
  // The last song's entry proves the playlist was made from the complete table.
  EXPECT_NE(List.find("#EXTINF:5,Tune 39\r\n"), std::string::npos) << List;
}

// The C locale is expected to group with commas, as English does.
TEST(ReadingProgressText, GroupsThousandsAsTheLocaleDoes) {
  EXPECT_EQ(TReadingProgress::Text(12345, 50000, QLocale(QLocale::English)).toStdString(),
            "Reading songs: 12,345 of 50,000");
  EXPECT_EQ(TReadingProgress::Text(12345, 50000, QLocale::c()).toStdString(),
            "Reading songs: 12,345 of 50,000");
  EXPECT_EQ(TReadingProgress::Text(12345, 50000, QLocale(QLocale::German)).toStdString(),
            "Reading songs: 12.345 of 50.000");
  EXPECT_EQ(TReadingProgress::Text(0, 7, QLocale(QLocale::English)).toStdString(),
            "Reading songs: 0 of 7");
}

} // namespace

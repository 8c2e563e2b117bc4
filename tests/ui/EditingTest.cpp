// Editing from the song table on real files: each column through the scripted dialogs, the tag
// read back by the library and by TagLib, renames, the loaded song's row, damaged tags.

#include "app/MainForm.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "tests/support/TagLibReader.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// File names in Folder as a set, so comparisons do not depend on directory order.
std::set<std::string> Names(const fs::path& Folder) {
  std::set<std::string> Result;
  for (const auto& Entry : fs::directory_iterator(Folder))
    Result.insert(Entry.path().filename().string());
  return Result;
}

struct TLibraryTexts {
  std::string Album, Title, Artist, Year;
};

// Reads the tag with the program's own reader; a failed read fails the test. The UTF-16 texts are
// turned into narrow strings through fs::path.
TLibraryTexts ReadWithLibrary(const fs::path& Song) {
  TID3v2Tag Tag;
  EXPECT_EQ(Tag.ReadFromFile(Song.u16string()), rcOk) << Song;
  const auto U8 = [](const std::u16string& S) { return fs::path(S).string(); };
  return {U8(Tag.GetAlbum()), U8(Tag.GetTitle()), U8(Tag.GetArtist()), U8(Tag.GetYear())};
}

class EditingTest : public UiTest {
protected:
  // Two tagged songs in Music, then the windows are created and Music is opened on the song-table
  // tab, with "." as the decimal separator.
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
    Song = MakeSong(Music, "1 harbour.mp3", "vbr_44100_stereo.mp3",
                    {u"Harbour Lights", u"Morning Tide", u"The Paper Boats", u"2003"});
    Other = MakeSong(Music, "2 other.mp3", "cbr128_44100_stereo.mp3",
                     {u"Other Album", u"Second Song", u"Someone Else", u"1999"});
    CreateWindows();
    FormMain->DecimalSeparator = ".";
    Open(Music);
  }
  static void Open(const fs::path& Folder) {
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Folder.string()));
    FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  }
  // Row counts from 1, like Cell's row argument, while the grid counts from 0. The double-click
  // handler is called directly.
  static void Edit(int Row, int Col) {
    FormMain->StrGridSongs->setCurrentCell(Row - 1, Col);
    FormMain->StrGridSongsDblClick();
  }
  // Scripted answers are queued in order for the dialogs the edit opens.
  void Answer(const std::string& Text) { Dialogs.Answers.push_back({TModalResult::mrOk, Text}); }
  void Cancel() { Dialogs.Answers.push_back({TModalResult::mrCancel, ""}); }
  // Only the message dialogs, leaving out the input prompts.
  std::vector<std::string> Messages() const {
    std::vector<std::string> Result;
    for (const TAsked& A : Dialogs.Asked)
      if (A.Kind == "message")
        Result.push_back(A.Text);
    return Result;
  }

  fs::path Music, Song, Other;
};

TEST_F(EditingTest, EachTagColumnAsksPrefilledWritesTheTagAndShowsWhatWasStored) {
  struct {
    int Col;
    const char* Caption;
    const char* Prompt;
    std::string Typed, Stored;
  } Cases[] = {
      {3, "Change albumname", "Please enter the new albumname:", "Lantern Festival",
       "Lantern Festival"},
      {4, "Change title", "Please enter the new title:", "Über den Wolken ☂", "Über den Wolken ☂"},
      {5, "Change artist", "Please enter the new artist:", "Nightjar Choir", "Nightjar Choir"},
      {6, "Change year", "Please enter the new year:", "99", "0099"},
      {6, "Change year", "Please enter the new year:", " 2024 ", "2024"},
      // No year: said, and the year stays.
      {6, "Change year", "Please enter the new year:", "abc", "2024"},
      {6, "Change year", "Please enter the new year:", "0", "2024"},
      {6, "Change year", "Please enter the new year:", "10000", "2024"},
      // Empty: the year is removed.
      {6, "Change year", "Please enter the new year:", "", ""},
  };
  // The cases run in order on the same song, each starting from the last one's result. "99" is
  // stored as "0099", " 2024 " is trimmed to 2024, three invalid years keep 2024, and the empty
  // answer removes the year.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    // The prompt must be prefilled with what the cell showed before the edit.
    const std::string Before = FormMain->Cell(C.Col, 1);
    Dialogs.Asked.clear();
    Answer(C.Typed);
    Edit(1, C.Col);
    // The three rejected years show the earlier 2024. " 2024 " also ends as 2024 but is accepted,
    // so it is excluded here.
    const bool NoYear = C.Col == 6 && C.Stored == "2024" && C.Typed != " 2024 ";
    // A rejected year adds a message after the prompt.
    ASSERT_EQ(Dialogs.Asked.size(), NoYear ? 2u : 1u);
    if (NoYear) {
      EXPECT_EQ(Dialogs.Asked[1].Text,
                "The year of 1 harbour.mp3 was not changed: \"" + C.Typed + "\" is not a year.");
    }
    EXPECT_EQ(Dialogs.Asked[0].Caption, C.Caption);
    EXPECT_EQ(Dialogs.Asked[0].Text, C.Prompt);
    EXPECT_EQ(Dialogs.Asked[0].Default, Before);
    // The refreshed table shows the stored value, read from the file.
    EXPECT_EQ(FormMain->Cell(C.Col, 1), C.Stored);
    const TLibraryTexts Library = ReadWithLibrary(Song);
    const TTagLibTexts TagLib = ReadWithTagLib(Song);
    // Columns 3 to 6 map to indexes 0 to 3 in album, title, artist, year order; for example,
    // column 6 is index 3, the year.
    const std::string Lib[] = {Library.Album, Library.Title, Library.Artist, Library.Year};
    const std::string Tl[] = {TagLib.Album, TagLib.Title, TagLib.Artist, TagLib.Year};
    EXPECT_EQ(Lib[C.Col - 3], C.Stored);
    EXPECT_EQ(Tl[C.Col - 3], C.Stored);
  }
  // Everything else of the song kept its value.
  const TTagLibTexts Final = ReadWithTagLib(Song);
  // The last year case removed the year, so the tag ends with an empty year.
  EXPECT_EQ(Final.Album + "|" + Final.Title + "|" + Final.Artist + "|" + Final.Year,
            "Lantern Festival|Über den Wolken ☂|Nightjar Choir|");
  // The other song's tag and row are untouched.
  EXPECT_EQ(ReadWithLibrary(Other).Album, "Other Album");
  EXPECT_EQ(FormMain->Cell(3, 2), "Other Album");
}

TEST_F(EditingTest, CancelKeepsEveryValueAndTheOtherColumnsAskNothing) {
  // Each of the four tag columns gets a Cancel answer.
  for (int Col = 3; Col <= 6; ++Col) {
    Cancel();
    Edit(1, Col);
  }
  Edit(1, 0); // "#": nothing asked, nothing written
  Edit(1, 2); // "Length": a message only
  const TLibraryTexts Library = ReadWithLibrary(Song);
  EXPECT_EQ(Library.Album + "|" + Library.Title + "|" + Library.Artist + "|" + Library.Year,
            "Harbour Lights|Morning Tide|The Paper Boats|2003");
  const TTagLibTexts TagLib = ReadWithTagLib(Song);
  EXPECT_EQ(TagLib.Album + "|" + TagLib.Year, "Harbour Lights|2003");
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "You don't can change the length\r\nwithout another program ;o)"}));
  EXPECT_EQ(FormMain->Cell(1, 1), "1 harbour.mp3");
  EXPECT_EQ(FormMain->Cell(4, 1), "Morning Tide");
}

TEST_F(EditingTest, RenameRules) {
  struct {
    std::string Typed;
    std::set<std::string> After; // beside "taken.mp3"
  } Cases[] = {
      {"New Name", {"New Name.mp3"}},
      {"Louder.MP3", {"Louder.mp3"}},
      {"notes.txt", {"notes.mp3"}},
      {"", {"song.mp3"}}, // ".mp3" alone would hide the song
      {"  ", {"song.mp3"}},
      {"song", {"song.mp3"}},  // the same name: nothing to do
      {"taken", {"song.mp3"}}, // never replaces another file
      {"taken.MP3", {"song.mp3"}},
      {"../escape", {"song.mp3"}}, // no name may lead out of the folder
      {"sub/inner", {"song.mp3"}},
      {"..", {"song.mp3"}},
      {".", {"song.mp3"}},
  };
  // Each case gets a fresh folder, so an earlier rename cannot affect a later one.
  int Index = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE("typed \"" + C.Typed + "\"");
    // The songs folder sits alone in its parent, so any name that escaped upward would show up
    // beside it.
    const fs::path Folder = MakeFolder("rename" + std::to_string(Index++)) / "songs";
    // An empty sub-folder catches names that would move the song into it.
    fs::create_directories(Folder / "sub");
    MakeSong(Folder, "song.mp3", "cbr128_44100_stereo.mp3", {u"A", u"B", u"C", u"2001"});
    MakeSong(Folder, "taken.mp3", "vbr_44100_mono.mp3", {u"Taken Album", u"", u"", u""});
    // taken.mp3 must keep its bytes in every case.
    const std::string TakenBytes = FileBytes(Folder / "taken.mp3");
    Open(Folder);
    ASSERT_EQ(FormMain->Cell(1, 1), "song.mp3");
    Answer(C.Typed);
    Edit(1, 1);
    std::set<std::string> Expected = C.After;
    Expected.insert({"taken.mp3", "sub"});
    EXPECT_EQ(Names(Folder), Expected);
    EXPECT_EQ(Names(Folder / "sub"), std::set<std::string>{});
    EXPECT_EQ(Names(Folder.parent_path()), std::set<std::string>{"songs"});
    EXPECT_EQ(FileBytes(Folder / "taken.mp3"), TakenBytes);
    // The table shows the folder as it is.
    std::set<std::string> Shown = {FormMain->Cell(1, 1), FormMain->Cell(1, 2), "sub"};
    EXPECT_EQ(Shown, Expected);
  }
}

// Cancel renames nothing, not even a name whose extension is in capitals.
TEST_F(EditingTest, CancellingTheFileNameOfASongInCapitalsKeepsIt) {
  const fs::path Loud = MakeSong(Music, "3 LOUD.MP3", "cbr16_8000_mono.mp3");
  // Reloads the folder, so the new song gets row 3.
  FormMain->EDTSourceFolderChange();
  ASSERT_EQ(FormMain->Cell(1, 3), "3 LOUD.MP3");
  Cancel();
  Edit(3, 1);
  EXPECT_TRUE(fs::exists(Loud));
  EXPECT_FALSE(fs::exists(Music / "3 LOUD.mp3"));
  EXPECT_EQ(FormMain->Cell(1, 3), "3 LOUD.MP3");
}

TEST_F(EditingTest, TheLoadedSongsRowIsRefusedUntilStop) {
  const std::string Refused = "Please stop playback bevor you can chan ID3-Title Information.";
  // Selects the first song's row, so Play loads it.
  FormMain->StrGridSongs->setCurrentCell(0, 1);
  FormMain->SpBTNPlay->click();
  ASSERT_EQ(FormMain->PlayingFileName, "1 harbour.mp3");
  const std::string Before = FileBytes(Song);
  // Playing, paused, finished: every column of the row, the file name too.
  Edit(1, 3);
  FormMain->SpBTNBreak->click();
  Edit(1, 1);
  FormMain->SpBTNPlay->click();
  // Advances the player to the end, so the song has finished but stays loaded.
  Player->Advance(Player->Length());
  Edit(1, 6);
  // One refusal for each state, each on a different column.
  EXPECT_EQ(Messages(), (std::vector<std::string>{Refused, Refused, Refused}));
  EXPECT_EQ(FileBytes(Song), Before);
  // Another row can be edited meanwhile.
  Answer("Renamed Album");
  Edit(2, 3);
  EXPECT_EQ(ReadWithLibrary(Other).Album, "Renamed Album");
  // After Stop the row is the user's again.
  FormMain->SpBTNStop->click();
  Answer("Stopped Album");
  Edit(1, 3);
  EXPECT_EQ(ReadWithLibrary(Song).Album, "Stopped Album");
}

TEST_F(EditingTest, MissingSongsAreReported) {
  fs::remove(Other);
  // The file was removed after the table was filled, so its row still names it.
  Edit(2, 3);
  // An empty folder's table: its one row holds no song.
  const fs::path Empty = MakeFolder("empty");
  Open(Empty);
  Edit(1, 3);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"File doesn't exist.", "No file selected."}));
}

TEST_F(EditingTest, ATagThatCannotBeReadIsNeverWrittenBack) {
  // A version 2.3 tag whose album frame announces more bytes than the tag holds, and a tag of an
  // unknown major version.
  const auto Frame = [](const std::string& Id, const std::string& Body, uint32_t Size) {
    std::string F = Id;
    for (int Shift = 24; Shift >= 0; Shift -= 8)
      F += static_cast<char>((Size >> Shift) & 0xFF);
    return F + std::string(2, '\0') + Body;
  };
  // Body is a valid frame list followed by 64 bytes of padding. Overrunning is the same except
  // that its album frame claims 5000 bytes.
  const std::string Body = Frame("TIT2", std::string("\0Kept Title", 11), 11) +
                           Frame("TALB", std::string("\0Lost", 5), 5) + std::string(64, '\0');
  const std::string Overrunning = Frame("TIT2", std::string("\0Kept Title", 11), 11) +
                                  Frame("TALB", std::string("\0Lost", 5), 5000) +
                                  std::string(64, '\0');
  const auto Header = [&](char Major, uint32_t Size) {
    // "ID3", the major version, then zero revision and flags. The size follows as four 7-bit
    // bytes, most significant first; for example, 200 gives 0, 0, 1, 72.
    std::string H = std::string("ID3") + Major + '\0' + '\0';
    for (int Shift = 21; Shift >= 0; Shift -= 7)
      H += static_cast<char>((Size >> Shift) & 0x7F);
    return H;
  };
  const std::string Audio =
      FileBytes(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data/vbr_44100_stereo.mp3");
  struct {
    const char* Name;
    std::string Content;
  } Cases[] = {
      {"3 overrunning frame.mp3",
       Header(3, static_cast<uint32_t>(Overrunning.size())) + Overrunning + Audio},
      {"4 version five.mp3", Header(5, static_cast<uint32_t>(Body.size())) + Body + Audio}};
  // Each file must fail to read with a code other than rcNoTag, so the tag is seen as broken
  // rather than absent.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::ofstream(Music / C.Name, std::ios::binary) << C.Content;
    TID3v2Tag Probe;
    const uint8_t Code = Probe.ReadFromFile((Music / C.Name).u16string());
    ASSERT_NE(Code, rcOk);
    ASSERT_NE(Code, rcNoTag);
  }
  FormMain->EDTSourceFolderChange();
  // Sorted by name, the two broken files are rows 3 and 4.
  ASSERT_EQ(FormMain->Cell(1, 3), "3 overrunning frame.mp3");
  for (int Row : {3, 4}) {
    Dialogs.Asked.clear();
    const fs::path File = Music / FormMain->Cell(1, Row);
    SCOPED_TRACE(File.string());
    Edit(Row, 4); // a tag column: a message, nothing asked
    ASSERT_EQ(Dialogs.Asked.size(), 1u);
    EXPECT_EQ(Dialogs.Asked[0].Text, "The tag of " + File.filename().string() +
                                         " could not be read, so it was not changed.");
    Edit(Row, 0); // "#" would write the tag back unchanged
    Edit(Row, 2); // so would "Length"
    // Row - 3 picks the matching case: row 3 is the first.
    EXPECT_EQ(FileBytes(File), Cases[Row - 3].Content);
  }
}

TEST_F(EditingTest, ADoubleClickOnACellEditsIt) {
  QTableWidget* Grid = FormMain->StrGridSongs;
  const QPoint Where = Grid->visualItemRect(Grid->item(1, 3)).center();
  Answer("Clicked Album");
  // The single click makes the cell current, and the double click then opens the album prompt for
  // the second song.
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Where);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Where);
  EXPECT_EQ(ReadWithLibrary(Other).Album, "Clicked Album");
  EXPECT_EQ(FormMain->Cell(3, 2), "Clicked Album");
}

} // namespace

// Writing tags on Windows: songs whose names the ANSI code page cannot spell, the share mode that
// keeps other writers out while a tag is written, and the rewrite that replaces the song in one
// step (Windows refuses to replace a file that someone holds open).
#ifdef _WIN32

#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/win32/WinApi.h"
#include "support/TagBytes.h"
#include "support/TagTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

using namespace tagbytes;
using platform::TFaultPoint;
using platform::win32::Wide;

namespace {

// Reads and writes whole files with the wide API itself, apart from the code under test.
Bytes ReadWide(const std::u16string& Name) {
  const HANDLE File = ::CreateFileW(Wide(Name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open for reading");
  Bytes Out;
  uint8_t Buffer[65536];
  DWORD N = 0;
  while (::ReadFile(File, Buffer, sizeof Buffer, &N, nullptr) && N > 0)
    Out.insert(Out.end(), Buffer, Buffer + N);
  ::CloseHandle(File);
  return Out;
}

void WriteWide(const std::u16string& Name, const Bytes& Data) {
  const HANDLE File = ::CreateFileW(Wide(Name), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD N = 0;
  const bool Written =
      File != INVALID_HANDLE_VALUE &&
      ::WriteFile(File, Data.data(), static_cast<DWORD>(Data.size()), &N, nullptr) &&
      N == Data.size();
  if (File != INVALID_HANDLE_VALUE)
    ::CloseHandle(File);
  if (!Written)
    throw std::runtime_error("cannot write");
}

std::vector<std::u16string> NamesIn(const std::u16string& Folder) {
  std::vector<std::u16string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(std::filesystem::path(Folder)))
    Names.push_back(Entry.path().filename().u16string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Cyrillic, Greek and CJK: code page 1252 has none of them, and no other single ANSI code page
// has all of them.
const std::u16string Unspellable = u"\u041f\u0435\u0441\u043d\u044f \u03a9 \u6b4c.mp3";

bool AnsiCanSpell(const std::u16string& Name) {
  BOOL Substituted = FALSE;
  char Out[256];
  const int N =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide(Name), static_cast<int>(Name.size()),
                            Out, sizeof Out, nullptr, &Substituted);
  return N > 0 && !Substituted;
}

const Bytes Tune = Audio(200'000, 5);
const Bytes Original = MakeTag(3, 0, TextFrame(3, "TIT2", "Old title"), 200) + Tune;

// What a hook does during a write: it runs at every file operation of the platform layer.
std::u16string WatchedSong;
int Checks = 0;
int WritersLetIn = 0;
int ReadersKeptOut = 0;
HANDLE HeldByReader = INVALID_HANDLE_VALUE;
bool RenameSeen = false;
Bytes SongAtRename;
std::vector<std::u16string> FolderAtRename;

// Another program opens the song while the tag is written: a writer must be refused, a reader
// that lets others write gets in.
bool TryOtherOpeners(TFaultPoint Point) {
  if (Point != TFaultPoint::fpWrite)
    return false;
  ++Checks;
  const HANDLE Writer = ::CreateFileW(Wide(WatchedSong), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Writer != INVALID_HANDLE_VALUE) {
    ++WritersLetIn;
    ::CloseHandle(Writer);
  } else if (::GetLastError() != ERROR_SHARING_VIOLATION) {
    ++WritersLetIn; // refused for another reason: the share mode was not what kept it out
  }
  const HANDLE Reader = ::CreateFileW(Wide(WatchedSong), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Reader == INVALID_HANDLE_VALUE)
    ++ReadersKeptOut;
  else
    ::CloseHandle(Reader);
  return false;
}

// Just before the rename: what the folder and the song hold.
bool LookBeforeRename(TFaultPoint Point) {
  if (Point == TFaultPoint::fpRename && !RenameSeen) {
    RenameSeen = true;
    SongAtRename = ReadWide(WatchedSong);
    FolderAtRename = NamesIn(platform::FolderOf(WatchedSong));
  }
  return false;
}

// Just before the rename a player opens the song to read it, and shares no deletion: Windows
// then refuses to replace the song.
bool ReaderArrivesBeforeRename(TFaultPoint Point) {
  if (Point == TFaultPoint::fpRename && HeldByReader == INVALID_HANDLE_VALUE)
    HeldByReader =
        ::CreateFileW(Wide(WatchedSong), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return false;
}

class ID3v2TagWin32 : public TagFileTest {
protected:
  void SetUp() override {
    TagFileTest::SetUp();
    Folder = testfiles::Wide(Dir.Path()) + u'\\';
    Checks = WritersLetIn = ReadersKeptOut = 0;
    RenameSeen = false;
    SongAtRename.clear();
    FolderAtRename.clear();
  }
  void TearDown() override {
    platform::SetFaultHook(nullptr);
    if (HeldByReader != INVALID_HANDLE_VALUE)
      ::CloseHandle(HeldByReader);
    HeldByReader = INVALID_HANDLE_VALUE;
    TagFileTest::TearDown();
  }
  std::vector<std::u16string> SongFolder() const {
    auto Names = NamesIn(Folder);
    Names.erase(std::remove(Names.begin(), Names.end(), u"tmp"), Names.end());
    return Names;
  }

  std::u16string Folder;
};

// Read, written in place, rewritten, read again: the name is used as it is, nothing is lost or
// left behind, and the audio stays as it was.
TEST_F(ID3v2TagWin32, SongNamedOutsideTheAnsiCodePageIsReadAndWrittenBothWays) {
  ASSERT_FALSE(AnsiCanSpell(Unspellable));
  const std::u16string Song = Folder + Unspellable;
  WriteWide(Song, Original);

  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Song), rcOk);
  EXPECT_EQ(Tag.GetTitle(), u"Old title");
  const int32_t OldSize = Tag.TagSize;

  struct Step {
    const char* Name;
    std::u16string Title;
    bool InPlace;
  };
  const Step Steps[] = {
      {"in place", u"\u041d\u043e\u0432\u0430\u044f", true},
      {"rewrite", std::u16string(400, u'\u6b4c'), false},
      {"in place after the rewrite", u"Short", true},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Name);
    const auto SizeBefore = ReadWide(Song).size();
    Tag.SetTitle(S.Title);
    ASSERT_EQ(Tag.WriteToFile(Song), rcOk);
    const Bytes Now = ReadWide(Song);
    EXPECT_EQ(Now.size() == SizeBefore, S.InPlace);
    TID3v2Tag Again;
    ASSERT_EQ(Again.ReadFromFile(Song), rcOk);
    EXPECT_EQ(Again.GetTitle(), S.Title);
    EXPECT_EQ(Bytes(Now.begin() + Again.TagSize, Now.end()), Tune);
    EXPECT_EQ(SongFolder(), std::vector<std::u16string>{Unspellable});
    EXPECT_TRUE(TempNames().empty());
  }
  EXPECT_GT(Tag.TagSize, OldSize);
}

// The share mode, both ways: while a tag is written nobody else may write the song, and a song
// that another program holds open denying writers is not written at all.
TEST_F(ID3v2TagWin32, NoOtherWriterWhileTheTagIsWritten) {
  const std::u16string Song = Folder + u"song.mp3";
  for (const bool InPlace : {true, false}) {
    SCOPED_TRACE(InPlace ? "in place" : "rewrite");
    WriteWide(Song, Original);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromFile(Song), rcOk);
    Tag.SetTitle(InPlace ? u"New" : std::u16string(300, u'N'));
    WatchedSong = Song;
    Checks = WritersLetIn = ReadersKeptOut = 0;
    platform::SetFaultHook(TryOtherOpeners);
    EXPECT_EQ(Tag.WriteToFile(Song), rcOk);
    platform::SetFaultHook(nullptr);
    EXPECT_GT(Checks, 0);
    EXPECT_EQ(WritersLetIn, 0);
    EXPECT_EQ(ReadersKeptOut, 0);
    TID3v2Tag Again;
    ASSERT_EQ(Again.ReadFromFile(Song), rcOk);
    EXPECT_EQ(Again.GetTitle(), Tag.GetTitle());
  }

  // Another program holds the song: one that reads and denies writers, one that writes itself.
  const struct {
    const char* Name;
    DWORD Access, Share;
  } Holders[] = {
      {"a reader that denies writers", GENERIC_READ, FILE_SHARE_READ},
      {"a writer that shares everything", GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const auto& H : Holders) {
    SCOPED_TRACE(H.Name);
    WriteWide(Song, Original);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromFile(Song), rcOk);
    const HANDLE Held = ::CreateFileW(Wide(Song), H.Access, H.Share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Held, INVALID_HANDLE_VALUE);
    for (const bool InPlace : {true, false}) {
      Tag.SetTitle(InPlace ? u"New" : std::u16string(300, u'N'));
      EXPECT_EQ(Tag.WriteToFile(Song), rcWriteOpen) << (InPlace ? "in place" : "rewrite");
    }
    ::CloseHandle(Held);
    EXPECT_EQ(ReadWide(Song), Original);
    EXPECT_EQ(SongFolder(), std::vector<std::u16string>{u"song.mp3"});
    EXPECT_TRUE(TempNames().empty());
  }
}

// Until the rename the song is the old file and the complete new file waits beside it; one
// rename puts it in the song's place. A rename that Windows refuses leaves the old song as it was.
TEST_F(ID3v2TagWin32, RewriteReplacesTheSongInOneStep) {
  const std::u16string Song = Folder + Unspellable;
  WriteWide(Song, Original);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Song), rcOk);
  Tag.SetTitle(std::u16string(300, u'\u0416'));
  WatchedSong = Song;
  platform::SetFaultHook(LookBeforeRename);
  ASSERT_EQ(Tag.WriteToFile(Song), rcOk);
  platform::SetFaultHook(nullptr);
  ASSERT_TRUE(RenameSeen);
  EXPECT_EQ(SongAtRename, Original);
  // The song, the temporary folder and the new file, hidden beside the song under its own name.
  const std::u16string NewFile = u"." + Unspellable + u".tamboril-tmp-0";
  EXPECT_EQ(FolderAtRename, (std::vector<std::u16string>{NewFile, u"tmp", Unspellable}));
  const Bytes Now = ReadWide(Song);
  TID3v2Tag Again;
  ASSERT_EQ(Again.ReadFromFile(Song), rcOk);
  EXPECT_EQ(Again.GetTitle(), std::u16string(300, u'\u0416'));
  EXPECT_EQ(Bytes(Now.begin() + Again.TagSize, Now.end()), Tune);
  EXPECT_EQ(SongFolder(), std::vector<std::u16string>{Unspellable});
  EXPECT_TRUE(TempNames().empty());

  // A player opens the song between the flush of the new file and the rename.
  WriteWide(Song, Original);
  TID3v2Tag Refused;
  ASSERT_EQ(Refused.ReadFromFile(Song), rcOk);
  Refused.SetTitle(std::u16string(300, u'N'));
  platform::SetFaultHook(ReaderArrivesBeforeRename);
  EXPECT_EQ(Refused.WriteToFile(Song), rcAudioCopy);
  platform::SetFaultHook(nullptr);
  ASSERT_NE(HeldByReader, INVALID_HANDLE_VALUE);
  ::CloseHandle(HeldByReader);
  HeldByReader = INVALID_HANDLE_VALUE;
  EXPECT_EQ(ReadWide(Song), Original);
  EXPECT_EQ(SongFolder(), std::vector<std::u16string>{Unspellable});
  EXPECT_TRUE(TempNames().empty());
}

// The Windows counterpart of the permission bits a Linux rewrite keeps: a hidden song stays
// hidden, a system file stays one, and a plain song does not turn hidden (under Wine the new
// file's name, which starts with a dot, makes it look hidden until the rename).
TEST_F(ID3v2TagWin32, RewriteKeepsTheSongsAttributes) {
  const std::u16string Song = Folder + u"song.mp3";
  constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  for (const DWORD Attributes : {DWORD{0}, DWORD{FILE_ATTRIBUTE_HIDDEN}, Kept}) {
    SCOPED_TRACE(Attributes);
    ::SetFileAttributesW(Wide(Song), FILE_ATTRIBUTE_NORMAL);
    WriteWide(Song, Original);
    ASSERT_TRUE(::SetFileAttributesW(Wide(Song), Attributes | FILE_ATTRIBUTE_ARCHIVE));
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromFile(Song), rcOk);
    Tag.SetTitle(std::u16string(300, u'H'));
    ASSERT_EQ(Tag.WriteToFile(Song), rcOk);
    ASSERT_NE(ReadWide(Song).size(), Original.size()); // rewritten, not written in place
    EXPECT_EQ(::GetFileAttributesW(Wide(Song)) & Kept, Attributes);
  }
  ::SetFileAttributesW(Wide(Song), FILE_ATTRIBUTE_NORMAL);
}

// A song on a "\\server\share" folder is rewritten beside itself on the share, and written in
// place. tools/test-windows gives Wine such a share; on a real Windows name one in
// TAMBORIL_TEST_UNC_SHARE.
TEST_F(ID3v2TagWin32, SongOnAServerShareIsRewrittenAndWrittenInPlace) {
  const char* Share = std::getenv("TAMBORIL_TEST_UNC_SHARE");
  if (Share == nullptr || *Share == '\0')
    GTEST_SKIP() << "no \\\\server\\share folder given in TAMBORIL_TEST_UNC_SHARE";
  std::u16string Unc = testfiles::Wide(Share);
  if (Unc.back() != u'\\')
    Unc += u'\\';
  const std::u16string Song = Unc + u"tag " + Unspellable;
  WriteWide(Song, Original);
  for (const bool InPlace : {false, true}) {
    SCOPED_TRACE(InPlace ? "in place" : "rewrite");
    const std::u16string Title = InPlace ? u"In place" : std::u16string(300, u'R');
    const auto SizeBefore = ReadWide(Song).size();
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromFile(Song), rcOk);
    Tag.SetTitle(Title);
    EXPECT_EQ(Tag.WriteToFile(Song), rcOk);
    TID3v2Tag Again;
    ASSERT_EQ(Again.ReadFromFile(Song), rcOk);
    EXPECT_EQ(Again.GetTitle(), Title);
    const Bytes Now = ReadWide(Song);
    EXPECT_EQ(Now.size() == SizeBefore, InPlace);
    EXPECT_EQ(Bytes(Now.begin() + Again.TagSize, Now.end()), Tune);
  }
  const auto Names = NamesIn(Unc);
  EXPECT_EQ(std::count_if(Names.begin(), Names.end(),
                          [](const std::u16string& N) {
                            return N.find(u"tamboril-tmp") != std::u16string::npos;
                          }),
            0);
  EXPECT_TRUE(::DeleteFileW(Wide(Song)));
}

} // namespace

#endif // _WIN32

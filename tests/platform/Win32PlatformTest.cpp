// What only Windows has: names outside the ANSI code page, share modes, drive letters and
// "\\server\share" names, devices that look like files, and the replacement of a file by another.
#ifdef _WIN32

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/win32/WinApi.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using platform::Utf16ToUtf8;

std::string ReadAll(const std::u16string& Name) {
  TFileStream S(Name, TFileMode::fmOpenRead);
  std::string Bytes(static_cast<std::size_t>(S.Size()), '\0');
  S.ReadBuffer(Bytes.data(), Bytes.size());
  return Bytes;
}

void WriteNew(const std::u16string& Name, std::string_view Bytes) {
  TFileStream S(Name, TFileMode::fmCreateNew);
  S.WriteBuffer(Bytes.data(), Bytes.size());
}

// A fresh folder of the system's temporary folder for each test.
class Win32PlatformTest : public testing::Test {
protected:
  TTestFolder Test;
  const std::u16string Folder = Test.Wide();
};

// Cyrillic and CJK: neither has a byte in code page 1252, so no ANSI call could name these.
const std::u16string Unspellable = u"\u041f\u0435\u0441\u043d\u044f \u6b4c.mp3";

TEST_F(Win32PlatformTest, NameOutsideTheAnsiCodePageIsWrittenListedReadRenamedAndDeleted) {
  ASSERT_FALSE(platform::WideToTagAnsi(Unspellable).has_value());
  const std::u16string Name = Folder + Unspellable;
  WriteNew(Name, "ID3 and audio");
  EXPECT_TRUE(platform::FileExists(Name));
  EXPECT_EQ(platform::ListMp3Files(Folder), std::vector<std::u16string>{Unspellable});
  {
    TFileStream S(Name, TFileMode::fmOpenReadWrite);
    S.Seek(4);
    S.WriteBuffer("AND", 3);
  }
  EXPECT_EQ(ReadAll(Name), "ID3 AND audio");

  const std::u16string Renamed = Folder + u"\u00c9t\u00e9 \u0394\u03b5\u03bb\u03c4\u03b1.mp3";
  ASSERT_TRUE(platform::RenameNoReplace(Name, Renamed));
  EXPECT_FALSE(platform::FileExists(Name));
  EXPECT_EQ(ReadAll(Renamed), "ID3 AND audio");
  EXPECT_TRUE(platform::DeleteFile(Renamed));
  EXPECT_TRUE(platform::ListMp3Files(Folder).empty());
}

TEST_F(Win32PlatformTest, OpenFileDeniesOtherWritersButNotReaders) {
  const std::u16string Name = Folder + u"song.mp3";
  WriteNew(Name, "original");
  for (const TFileMode Mode : {TFileMode::fmOpenRead, TFileMode::fmOpenReadWrite}) {
    SCOPED_TRACE(Mode == TFileMode::fmOpenRead ? "open for reading" : "open for writing");
    TFileStream Held(Name, Mode);
    // Another program that wants to write, however much it would share itself.
    const HANDLE Writer = ::CreateFileW(platform::win32::Wide(Name), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(Writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (Writer != INVALID_HANDLE_VALUE)
      ::CloseHandle(Writer);
    EXPECT_THROW(TFileStream(Name, TFileMode::fmOpenReadWrite), EFOpenError);
    // A reader that lets others write may look at the file meanwhile.
    const HANDLE Reader =
        ::CreateFileW(platform::win32::Wide(Name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(Reader, INVALID_HANDLE_VALUE);
    if (Reader != INVALID_HANDLE_VALUE)
      ::CloseHandle(Reader);
  }
  // Once closed, the next writer gets in.
  TFileStream Writer(Name, TFileMode::fmOpenReadWrite);
  Writer.WriteBuffer("O", 1);
}

TEST_F(Win32PlatformTest, ReplaceFilePutsTheNewFileInPlaceInOneStep) {
  const std::u16string Target = Folder + u"song.mp3";
  const std::u16string Source = Folder + u"TagTemp.t00";
  WriteNew(Target, "old tag and audio");
  WriteNew(Source, "new tag and audio");

  ASSERT_TRUE(platform::ReplaceFile(Source, Target));
  // No backup or intermediate name is left behind: only the song, with the new bytes.
  EXPECT_EQ(ReadAll(Target), "new tag and audio");
  EXPECT_FALSE(platform::FileExists(Source));
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(Folder)), fs::directory_iterator()), 1);
}

// Windows refuses to replace a file that anyone holds open: whoever replaces a song must close it
// first.
TEST_F(Win32PlatformTest, NeitherRenameNorReplaceTouchesAFileThatIsBeingWritten) {
  const std::u16string Target = Folder + u"song.mp3";
  const std::u16string Other = Folder + u"other.mp3";
  WriteNew(Target, "being written");
  WriteNew(Other, "other");
  {
    TFileStream Held(Target, TFileMode::fmOpenReadWrite);
    EXPECT_FALSE(platform::ReplaceFile(Other, Target));
  }
  EXPECT_FALSE(platform::RenameNoReplace(Other, Target)); // never replaces
  EXPECT_EQ(ReadAll(Target), "being written");
  EXPECT_EQ(ReadAll(Other), "other");
}

TEST_F(Win32PlatformTest, ListingKeepsOnlyRegularFilesWhoseNamesEndInMp3) {
  WriteNew(Folder + u"a.mp3", "");
  WriteNew(Folder + u"B.MP3", "");
  WriteNew(Folder + u"c.mP3", "");
  WriteNew(Folder + u"long name.mp3x", ""); // its 8.3 short name ends in .MP3
  WriteNew(Folder + u"d.mp3.txt", "");
  WriteNew(Folder + u"e.mp", "");
  ASSERT_TRUE(platform::CreateFolder(Folder + u"folder.mp3"));
  ::SetFileAttributesW(platform::win32::Wide(Folder + u"c.mP3"), FILE_ATTRIBUTE_HIDDEN);

  std::vector<std::u16string> Names = platform::ListMp3Files(Folder);
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::u16string>{u"B.MP3", u"a.mp3", u"c.mP3"}));
  // The folder may be named with or without its trailing separator, and with "/".
  EXPECT_EQ(platform::ListMp3Files(Folder.substr(0, Folder.size() - 1)).size(), 3u);
  std::u16string Slashed = Folder;
  std::replace(Slashed.begin(), Slashed.end(), u'\\', u'/');
  EXPECT_EQ(platform::ListMp3Files(Slashed).size(), 3u);
  EXPECT_TRUE(platform::ListMp3Files(Folder + u"missing").empty());
}

TEST_F(Win32PlatformTest, FoldersAndDevicesAreNoFiles) {
  const std::u16string Sub = Folder + u"sub.mp3";
  ASSERT_TRUE(platform::CreateFolder(Sub));
  EXPECT_FALSE(platform::FileExists(Sub));
  EXPECT_TRUE(platform::DirectoryExists(Sub));
  EXPECT_THROW(TFileStream(Sub, TFileMode::fmOpenRead), EFOpenError);
  for (const std::u16string Device : {u"NUL", u"CON", u"\\\\.\\NUL"}) {
    SCOPED_TRACE(Utf16ToUtf8(Device));
    EXPECT_FALSE(platform::FileExists(Device));
    EXPECT_THROW(TFileStream(Device, TFileMode::fmOpenRead), EFOpenError);
  }
  // A NUL inside a name would make the system open the name before it.
  WriteNew(Folder + u"a.mp3", "x");
  const std::u16string Cut = Folder + u"a.mp3" + u'\0' + u".txt";
  EXPECT_FALSE(platform::FileExists(Cut));
  EXPECT_THROW(TFileStream(Cut, TFileMode::fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(Cut, TFileMode::fmCreateNew), EFCreateError);
  EXPECT_FALSE(platform::DeleteFile(Cut));
  EXPECT_TRUE(platform::FileExists(Folder + u"a.mp3"));
}

TEST_F(Win32PlatformTest, CreateNewNeverOpensAnExistingFile) {
  const std::u16string Name = Folder + u"TagTemp.t00";
  WriteNew(Name, "someone else's");
  EXPECT_THROW(TFileStream(Name, TFileMode::fmCreateNew), EFCreateError);
  EXPECT_EQ(ReadAll(Name), "someone else's");
  EXPECT_THROW(TFileStream(Folder + u"missing.mp3", TFileMode::fmOpenRead), EFOpenError);
}

TEST_F(Win32PlatformTest, StreamSeeksPastTheEndFillsWithZerosAndTruncates) {
  const std::u16string Name = Folder + u"song.mp3";
  TFileStream S(Name, TFileMode::fmCreateNew);
  S.WriteBuffer("abcdef", 6);
  S.Seek(8);
  S.WriteBuffer("x", 1);
  EXPECT_EQ(S.Size(), 9);
  S.Seek(3);
  char Buf[4] = {};
  EXPECT_EQ(S.Read(Buf, 4), 4u);
  EXPECT_EQ(std::string(Buf, 4), std::string("def\0", 4));
  S.Seek(4);
  S.Truncate();
  EXPECT_EQ(S.Size(), 4);
  EXPECT_EQ(S.Read(Buf, 4), 0u);
  S.Flush();
  S.Close();
  EXPECT_THROW(S.Read(Buf, 1), EReadError);
  EXPECT_EQ(ReadAll(Name), "abcd");
}

TEST(Win32PathTest, FolderOfDriveLetterServerShareAndMixedNames) {
  const struct {
    std::u16string Name, Folder;
  } Cases[] = {
      {u"C:\\Music\\song.mp3", u"C:\\Music\\"},
      {u"C:\\song.mp3", u"C:\\"},
      {u"C:song.mp3", u"C:"}, // drive C's current folder
      {u"\\\\server\\share\\Music\\song.mp3", u"\\\\server\\share\\Music\\"},
      {u"\\\\server\\share\\song.mp3", u"\\\\server\\share\\"},
      {u"D:/Music/song.mp3", u"D:/Music/"},
      {u"song.mp3", u""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(Utf16ToUtf8(C.Name));
    EXPECT_EQ(platform::FolderOf(C.Name), C.Folder);
  }
  EXPECT_EQ(platform::PathSeparator, u'\\');
}

bool IsPowerOfTwo(uint32_t N) {
  return N != 0 && (N & (N - 1)) == 0;
}

TEST_F(Win32PlatformTest, ClusterSizeComesFromTheDriveOrShareThatHoldsTheFile) {
  const std::u16string Name = Folder + u"song.mp3";
  WriteNew(Name, "x");
  const uint32_t Cluster = platform::ClusterSize(Name);
  EXPECT_TRUE(IsPowerOfTwo(Cluster)) << Cluster;
  EXPECT_GE(Cluster, 512u);
  // Not yet written: the drive still answers.
  EXPECT_EQ(platform::ClusterSize(Folder + u"not yet.mp3"), Cluster);
  EXPECT_EQ(platform::ClusterSize(u"Q:\\no such drive\\song.mp3"), 0u);
  EXPECT_EQ(platform::ClusterSize(u"\\\\no-such-server\\share\\song.mp3"), 0u);
}

// A "\\server\share" folder that leads to a writable folder: tools/test-windows sets one up in
// Wine; on a real Windows name one in TAMBORIL_TEST_UNC_SHARE.
TEST_F(Win32PlatformTest, ServerSharePathsWorkLikeDrivePaths) {
  const char* Share = std::getenv("TAMBORIL_TEST_UNC_SHARE");
  if (Share == nullptr || *Share == '\0')
    GTEST_SKIP() << "no \\\\server\\share folder given in TAMBORIL_TEST_UNC_SHARE";
  std::u16string Unc = platform::Utf8ToUtf16(Share);
  if (Unc.back() != u'\\')
    Unc += u'\\';
  ASSERT_TRUE(platform::DirectoryExists(Unc)) << Share;
  const std::u16string Name = Unc + Unspellable;
  const std::u16string Temp = Unc + u"TagTemp.t00";
  platform::DeleteFile(Name);
  platform::DeleteFile(Temp);
  WriteNew(Name, "old");
  WriteNew(Temp, "new");
  EXPECT_TRUE(platform::FileExists(Name));
  const std::vector<std::u16string> Listed = platform::ListMp3Files(Unc);
  EXPECT_NE(std::find(Listed.begin(), Listed.end(), Unspellable), Listed.end());
  EXPECT_TRUE(IsPowerOfTwo(platform::ClusterSize(Name)));
  EXPECT_EQ(platform::FolderOf(Name), Unc);
  ASSERT_TRUE(platform::ReplaceFile(Temp, Name));
  EXPECT_EQ(ReadAll(Name), "new");
  EXPECT_TRUE(platform::DeleteFile(Name));
}

TEST(Win32SystemTest, TemporaryAndProgramFoldersAreNativeFolders) {
  const std::u16string Temp = platform::TempFolder();
  ASSERT_FALSE(Temp.empty());
  EXPECT_EQ(Temp.back(), u'\\');
  EXPECT_TRUE(platform::DirectoryExists(Temp));

  const std::u16string Program = platform::ProgramFolder();
  ASSERT_FALSE(Program.empty());
  EXPECT_EQ(Program.back(), u'\\');
  EXPECT_TRUE(platform::FileExists(Program + u"tamboril_core_tests.exe"));
}

TEST(Win32TextTest, AnsiCodePageIsTheSystemsAndNeverWritesASubstitute) {
  if (::GetACP() != 1252)
    GTEST_SKIP() << "the cases are for ANSI code page 1252, this system has " << ::GetACP();
  EXPECT_EQ(platform::TagAnsiToWide("caf\xe9 \x80"), u"caf\u00e9 \u20ac");
  EXPECT_EQ(platform::CodePageToWide(0, "caf\xe9"), u"caf\u00e9");
  EXPECT_EQ(platform::WideToTagAnsi(u"caf\u00e9 \u20ac"),
            std::optional<std::string>("caf\xe9 \x80"));
  // U+0100 would come out as "A" through a best-fit look-alike, Cyrillic as "?": both refused.
  EXPECT_FALSE(platform::WideToTagAnsi(u"\u0100").has_value());
  EXPECT_FALSE(platform::WideToTagAnsi(u"a\u0416").has_value());
  // U+0081 reads from the undefined byte 81 but is never written back as that byte.
  EXPECT_EQ(platform::TagAnsiToWide("\x81"), u"\u0081");
  EXPECT_FALSE(platform::WideToTagAnsi(u"\u0081").has_value());
  EXPECT_EQ(platform::WideToTagAnsi(u""), std::optional<std::string>(""));
  // The windows' own strings do get the substitute.
  EXPECT_EQ(platform::WideToSystem(u"a\u0416"), "a?");
  EXPECT_EQ(platform::SystemToWide("\xe9"), u"\u00e9");
}

TEST(Win32TextTest, OtherCodePagesGoThroughTheSystem) {
  EXPECT_EQ(platform::CodePageToWide(1251, "\xc0"), u"\u0410");
  EXPECT_EQ(platform::CodePageToWide(20866, "\xe1"), u"\u0410");   // KOI8-R
  EXPECT_EQ(platform::CodePageToWide(932, "\x82\xa0"), u"\u3042"); // Shift-JIS hiragana a
  EXPECT_EQ(platform::CodePageToWide(65001, "\xd0\x90"), u"\u0410");
  EXPECT_EQ(platform::CodePageToWide(12345, "abc"), u""); // unknown to the system
  EXPECT_EQ(platform::CodePageToWide(1, "abc"), u"");     // the OEM alias is no tag code page
  EXPECT_EQ(platform::CodePageToWide(1251, ""), u"");
}

} // namespace

#endif // _WIN32

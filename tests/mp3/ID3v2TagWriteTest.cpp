// Changing texts and writing the tag back: the setters, the in-place/rewrite decision, cluster
// padding, what is carried over, and the temporary names.
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "mp3/TempFiles.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/TagBytes.h"
#include "support/TagTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tagbytes;
using testfiles::ReadAll;
using testfiles::Separator;
using testfiles::Wide;
using testfiles::WriteAll;

namespace {

const Bytes Tune = Audio(3000);

TEST(ID3v2TagText, SetYearNormalisesOrRemoves) {
  struct YearCase {
    const char16_t* Input;
    const char16_t* Stored; // empty: the year frame is removed
  };
  // An integer text in range is kept as typed, sign and leading zeros included.
  const YearCase Cases[] = {
      {u"0", u""},           {u"-5", u""},         {u"10000", u""},
      {u"abc", u""},         {u"", u""},           {u"12a", u""},
      {u"99999999999", u""}, {u" 7 ", u"0007"},    {u"\t42\r\n", u"0042"},
      {u"2005", u"2005"},    {u"0007", u"0007"},   {u"9999", u"9999"},
      {u"-0", u""},          {u"+2005", u"+2005"}, {u"000000002005", u"000000002005"},
  };
  for (const auto& C : Cases) {
    const std::u16string Input = C.Input;
    SCOPED_TRACE("year \"" + std::string(Input.begin(), Input.end()) + "\"");
    for (const bool HadYear : {true, false}) {
      TMemoryStream S(MakeTag(3, 0,
                              TextFrame(3, "TIT2", "Song") +
                                  (HadYear ? TextFrame(3, "TYER", "1999") : Bytes{})) +
                      Tune);
      TID3v2Tag Tag;
      ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
      Tag.SetYear(C.Input);
      EXPECT_EQ(Tag.GetYear(), C.Stored);
      EXPECT_EQ(Tag.FindFrame(5) >= 0, std::u16string(C.Stored) != u"");
      EXPECT_EQ(Tag.GetTitle(), u"Song");
    }
  }
}

// A year written into a tag that holds the other version's year frame replaces that frame too:
// afterwards the song has one year, in its own version's frame.
TEST(ID3v2TagText, SetYearReplacesTheOtherVersionsYear) {
  struct Case {
    uint8_t Version;
    const char *Own, *Other;
    const char16_t* Input;
  };
  const Case Cases[] = {
      {3, "TYER", "TDRC", u"2021"},
      {4, "TDRC", "TYER", u"2021"},
      {3, "TYER", "TDRC", u""},
      {4, "TDRC", "TYER", u""},
  };
  for (const Case& C : Cases) {
    for (const bool HadOwn : {false, true}) {
      SCOPED_TRACE(std::string(C.Own) + (HadOwn ? " and " : " without ") + C.Other);
      TMemoryStream S(MakeTag(C.Version, 0,
                              TextFrame(C.Version, C.Other, "1998") +
                                  TextFrame(C.Version, "TIT2", "Song") +
                                  (HadOwn ? TextFrame(C.Version, C.Own, "1999") : Bytes{})) +
                      Tune);
      TID3v2Tag Tag;
      ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
      EXPECT_EQ(Tag.GetYear(), HadOwn ? u"1999" : u"1998");
      Tag.SetYear(C.Input);
      TMemoryStream Out(S.Data());
      ASSERT_EQ(Tag.WriteToStream(Out), rcOk);
      TID3v2Tag Again;
      ASSERT_EQ(Again.ReadFromStream(Out), rcOk);
      EXPECT_EQ(Again.GetYear(), C.Input);
      EXPECT_EQ(Again.GetTitle(), u"Song");
      int Years = 0;
      for (const auto& Frame : Again.Frames)
        Years += Frame->FrameID == C.Own || Frame->FrameID == C.Other;
      EXPECT_EQ(Years, std::u16string(C.Input).empty() ? 0 : 1);
    }
  }
}

TEST(ID3v2TagText, SettersCreateReplaceAndRemoveFrames) {
  TMemoryStream S(MakeTag(3, 0, TextFrame(3, "TPE1", "Band") + TextFrame(3, "TIT2", "Song")) +
                  Tune);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
  Tag.SetTitle(u"");
  EXPECT_EQ(Tag.FindFrame(3), -1);
  Tag.SetTitle(u"New");
  Tag.SetAlbum(u"Record \u20AC");
  ASSERT_EQ(Tag.Frames.size(), 3u);
  EXPECT_EQ(Tag.Frames[1]->FrameID, "TIT2"); // appended at the end
  EXPECT_EQ(Tag.Frames[2]->FrameID, "TALB");
  EXPECT_EQ(Tag.GetAlbum(), u"Record \u20AC");
  Tag.SetArtist(u"Other");
  EXPECT_EQ(Tag.Frames[0]->FrameID, "TPE1");
  EXPECT_EQ(Tag.GetArtist(), u"Other");
  Tag.SetAlbum(u""); // no such frame any more: nothing happens
  Tag.SetAlbum(u"");
  EXPECT_EQ(Tag.Frames.size(), 2u);

  TID3v2Tag Old; // a version-2 tag gets version-2 identifiers
  TMemoryStream S2(MakeTag(2, 0, TextFrame(2, "TT2", "Two"), 20));
  ASSERT_EQ(Old.ReadFromStream(S2), rcOk);
  Old.SetYear(u"1970");
  EXPECT_EQ(Old.Frames.back()->FrameID, "TYE");
}

TEST(ID3v2TagText, AutoCorrectCodepageReachesEveryFrame) {
  TMemoryStream S(MakeTag(3, 0, TextFrame(3, "TIT2", "a") + TextFrame(3, "TPE1", "b")));
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
  Tag.SetAutoCorrectCodepage(true);
  Tag.SetAlbum(u"c");
  for (const auto& Frame : Tag.Frames)
    EXPECT_TRUE(Frame->AutoCorrectCodepage);
}

TEST(ID3v2TagWriteStream, EmptyFrameListWritesOneTitleWithASpace) {
  TMemoryStream S(Tune);
  TID3v2Tag Tag;
  EXPECT_EQ(Tag.WriteToStream(S), rcOk);
  // A new object does not use padding: the tag is written exactly.
  EXPECT_EQ(S.Data(), MakeTag(3, 0, Frame(3, "TIT2", Bytes{0, ' '})) + Tune);
  EXPECT_EQ(Tag.WrittenSize, 22);
  EXPECT_EQ(Tag.TagSize, 22);
  EXPECT_EQ(Tag.Padding, 0);
}

TEST(ID3v2TagWriteStream, UnsynchronisedTagsStayUnsynchronised) {
  // Version 3: the whole frame sequence is unsynchronised and the header keeps 0x80.
  const Bytes After = Audio(100);
  TMemoryStream S3(MakeTag(3, 0x80, Unsync(TextFrame(3, "TIT2", "\xFF\xE0\xFF"))) + After);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromStream(S3), rcOk);
  Tag.SetArtist(u"\u00FFband");
  ASSERT_EQ(Tag.WriteToStream(S3), rcOk);
  EXPECT_EQ(S3.Data(), MakeTag(3, 0x80,
                               Unsync(TextFrame(3, "TIT2", "\xFF\xE0\xFF") + TextFrame(3, "TPE1",
                                                                                       "\xFF"
                                                                                       "band"))) +
                           After);
  TID3v2Tag Again;
  ASSERT_EQ(Again.ReadFromStream(S3), rcOk);
  EXPECT_EQ(Again.GetTitle(), u"\u00FF\u00E0\u00FF");
  EXPECT_EQ(Again.GetArtist(), u"\u00FFband");

  // Version 4: each frame is unsynchronised on its own and flagged when a byte was inserted.
  TMemoryStream S4(MakeTag(4, 0x80, TextFrame(4, "TIT2", "plain")) + After);
  TID3v2Tag V4;
  ASSERT_EQ(V4.ReadFromStream(S4), rcOk);
  V4.SetArtist(u"\u00FF\u00E0");
  ASSERT_EQ(V4.WriteToStream(S4), rcOk);
  EXPECT_EQ(S4.Data(), MakeTag(4, 0x80,
                               TextFrame(4, "TIT2", "plain") +
                                   Frame(4, "TPE1", Bytes{0, 0xFF, 0x00, 0xE0}, 0, 0x02)) +
                           After);
}

class ID3v2TagWrite : public TagFileTest {
protected:
  std::string Song() const { return Dir / "song.mp3"; }
  // What the writer rounds to: the file system's cluster, or 2048 when the system cannot tell.
  uint32_t Cluster() const {
    const uint32_t Bytes = platform::ClusterSize(Wide(Dir.Path()));
    return Bytes != 0 ? Bytes : 2048;
  }
};

// In place needs more than 30 bytes to spare; exactly 30 leads to a rewrite with cluster padding.
TEST_F(ID3v2TagWrite, InPlaceNeedsMoreThanThirtyBytesToSpare) {
  const Bytes Frame = TextFrame(3, "TIT2", "A"); // the new tag: 10 + 12 bytes
  for (const std::size_t Spare : {std::size_t{30}, std::size_t{31}}) {
    SCOPED_TRACE(Spare);
    const Bytes Old = MakeTag(3, 0, Frame, Spare);
    WriteAll(Song(), Old + Tune);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromFile(Wide(Song())), rcOk);
    ASSERT_TRUE(Tag.UsePadding);
    Tag.SetTitle(u"B");
    ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
    const Bytes File = ReadAll(Song());
    EXPECT_EQ(Tag.WrittenSize, 22);
    if (Spare == 31) {
      EXPECT_EQ(File, MakeTag(3, 0, TextFrame(3, "TIT2", "B"), 31) + Tune);
      EXPECT_EQ(Tag.Padding, 31);
      EXPECT_EQ(Tag.TagSize, 53);
    } else {
      EXPECT_EQ(File.size() % Cluster(), Cluster() - 128);
      EXPECT_EQ(Tag.TagSize, 22 + Tag.Padding);
      EXPECT_EQ(File,
                MakeTag(3, 0, TextFrame(3, "TIT2", "B"), static_cast<std::size_t>(Tag.Padding)) +
                    Tune);
    }
    EXPECT_TRUE(TempNames().empty());
    EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
  }
}

// A version-4 tag written with plain frame sizes: an edit in place keeps every frame whole (the
// picture, the artist after it) and writes their sizes back syncsafe.
TEST_F(ID3v2TagWrite, Version4PlainFrameSizesAreWrittenBackSyncsafe) {
  const auto Plain = [](const std::string& ID, const Bytes& Body) {
    const auto N = static_cast<uint32_t>(Body.size());
    return Text(ID) + Bytes{uint8_t(N >> 24), uint8_t(N >> 16), uint8_t(N >> 8), uint8_t(N), 0, 0} +
           Body;
  };
  Bytes Picture = Bytes{0} + Text("image/png") + Bytes{0, 3, 0};
  for (std::size_t I = Picture.size(); I < 1000; ++I)
    Picture.push_back(static_cast<uint8_t>(0x80 + I % 101));
  const Bytes Artist = Bytes{0} + Text("Artist");
  WriteAll(Song(), MakeTag(4, 0,
                           Plain("TIT2", Bytes{0} + Text("An old title")) + Plain("APIC", Picture) +
                               Plain("TPE1", Artist),
                           200) +
                       Tune);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Song())), rcOk);
  Tag.SetTitle(u"New");
  ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
  const Bytes Body =
      TextFrame(4, "TIT2", "New") + Frame(4, "APIC", Picture) + Frame(4, "TPE1", Artist);
  const Bytes Old = MakeTag(4, 0,
                            Plain("TIT2", Bytes{0} + Text("An old title")) +
                                Plain("APIC", Picture) + Plain("TPE1", Artist),
                            200);
  EXPECT_EQ(ReadAll(Song()), MakeTag(4, 0, Body, Old.size() - 10 - Body.size()) + Tune);
  TID3v2Tag Again;
  ASSERT_EQ(Again.ReadFromFile(Wide(Song())), rcOk);
  EXPECT_EQ(Again.GetArtist(), u"Artist");
  EXPECT_EQ(Again.Frames.size(), 3u);
}

// A file without a tag gets cluster padding: its new length, plus 128 when it has no ID3v1 tag
// at the end, is a whole number of clusters, and at least one byte of padding is written.
TEST_F(ID3v2TagWrite, NewTagGetsClusterPadding) {
  const int64_t C = Cluster();
  const int64_t Written = 10 + 12; // a title of one character
  struct PaddingCase {
    const char* Name;
    int64_t AudioBytes;
    bool V1;
    bool UseClusterSize;
    int64_t Padding; // 0: only check the rounding
  };
  const PaddingCase Cases[] = {
      {"plain", 5000, false, true, 0},
      {"with ID3v1", 5000, true, true, 0},
      {"2048 when not asked to use clusters", 5000, false, false, 0},
      {"already a whole multiple: one more cluster", 2 * C - Written - 128, false, true, C},
      {"already a whole multiple with ID3v1", 2 * C - Written, true, true, C},
      {"tiny file without room for an ID3v1 tag", 20, false, true, C - Written - 20},
  };
  for (const auto& P : Cases) {
    SCOPED_TRACE(P.Name);
    const Bytes Old = P.V1 ? Audio(static_cast<std::size_t>(P.AudioBytes - 128)) + Id3v1("Old")
                           : Audio(static_cast<std::size_t>(P.AudioBytes));
    WriteAll(Song(), Old);
    TID3v2Tag Tag;
    EXPECT_EQ(Tag.ReadFromFile(Wide(Song())), rcNoTag);
    Tag.UseClusterSize = P.UseClusterSize;
    Tag.SetTitle(u"T");
    ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
    const Bytes File = ReadAll(Song());
    const int64_t Unit = P.UseClusterSize ? C : 2048;
    const int64_t Allowance = (P.V1 || P.AudioBytes < 128) ? 0 : 128;
    EXPECT_EQ((static_cast<int64_t>(File.size()) + Allowance) % Unit, 0);
    EXPECT_GE(Tag.Padding, 1);
    if (P.Padding != 0) {
      EXPECT_EQ(Tag.Padding, P.Padding);
    }
    EXPECT_EQ(File,
              MakeTag(3, 0, TextFrame(3, "TIT2", "T"), static_cast<std::size_t>(Tag.Padding)) +
                  Old);
  }
}

TEST_F(ID3v2TagWrite, NothingFollowsATagThatEndedTheFile) {
  WriteAll(Song(), MakeTag(3, 0, TextFrame(3, "TIT2", "Old")));
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Song())), rcOk);
  ASSERT_FALSE(Tag.UsePadding);
  Tag.SetTitle(u"A longer title");
  ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
  EXPECT_EQ(ReadAll(Song()), MakeTag(3, 0, TextFrame(3, "TIT2", "A longer title")));
  EXPECT_EQ(Tag.Padding, 0);
}

TEST_F(ID3v2TagWrite, TagOfAnUnsupportedVersionIsCarriedOver) {
  const Bytes Old = MakeTag(5, 0, TextFrame(3, "TIT2", "Five")) + Tune;
  WriteAll(Song(), Old);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Song())), rcVersion);
  Tag.SetTitle(u"New");
  ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
  EXPECT_EQ(ReadAll(Song()),
            MakeTag(3, 0, TextFrame(3, "TIT2", "New"), static_cast<std::size_t>(Tag.Padding)) +
                Old);
}

// A header that claims more than the file holds: its frames are read, but nothing can be
// carried over, so the write ends with 8 and the file is untouched, whether the object would
// have written in place or not.
TEST_F(ID3v2TagWrite, OversizedHeaderLeavesTheFileUnchanged) {
  const Bytes Old = Bytes{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F} +
                    TextFrame(3, "TIT2", "Old") + Audio(100);
  WriteAll(Song(), Old);
  TID3v2Tag Read;
  EXPECT_EQ(Read.ReadFromFile(Wide(Song())), rcOk);
  EXPECT_EQ(Read.GetTitle(), u"Old");
  EXPECT_TRUE(Read.UsePadding);
  Read.SetTitle(u"New");
  EXPECT_EQ(Read.WriteToFile(Wide(Song())), rcAudioCopy);
  EXPECT_EQ(Read.WrittenSize, 0);
  TID3v2Tag Fresh;
  Fresh.SetTitle(u"New");
  EXPECT_EQ(Fresh.WriteToFile(Wide(Song())), rcAudioCopy);
  EXPECT_EQ(ReadAll(Song()), Old);
  EXPECT_TRUE(TempNames().empty());
  EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
}

TEST_F(ID3v2TagWrite, FooterWrittenInPlaceBecomesPadding) {
  WriteAll(Song(), MakeTag(4, 0x10, TextFrame(4, "TIT2", "Four"), 50) + Tune);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Song())), rcOk);
  ASSERT_EQ(Tag.TagSize, 10 + 15 + 50 + 10);
  Tag.SetTitle(u"Six");
  ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
  EXPECT_EQ(ReadAll(Song()), MakeTag(4, 0, TextFrame(4, "TIT2", "Six"), 50 + 1 + 10) + Tune);
  EXPECT_EQ(Tag.TagSize, 85);
  EXPECT_EQ(Tag.Padding, 61);
}

TEST_F(ID3v2TagWrite, MissingFileIsNotCreated) {
  TID3v2Tag Tag;
  Tag.SetTitle(u"x");
  EXPECT_EQ(Tag.WriteToFile(Wide(Song())), rcNoFile);
  EXPECT_FALSE(std::filesystem::exists(Song()));
}

// A rewrite replaces the song by a new file: the new file keeps the song's permission bits, and
// a link to the song stays a link, its target rewritten.
TEST_F(ID3v2TagWrite, RewriteKeepsPermissionsAndLinks) {
#ifndef _WIN32
  const std::string Target = Dir / "real.mp3";
  WriteAll(Target, MakeTag(3, 0, TextFrame(3, "TIT2", "Old")) + Tune);
  ASSERT_EQ(::chmod(Target.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real.mp3", Song().c_str()), 0);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Song())), rcOk);
  Tag.SetTitle(u"New and longer");
  ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
  EXPECT_TRUE(std::filesystem::is_symlink(Song()));
  struct stat St {};
  ASSERT_EQ(::stat(Target.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadAll(Target), MakeTag(3, 0, TextFrame(3, "TIT2", "New and longer")) + Tune);
  EXPECT_EQ(SongFolderNames(), (std::vector<std::string>{"real.mp3", "song.mp3"}));
#else
  GTEST_SKIP() << "Windows files have no permission bits, and making a symbolic link there takes "
                  "a privilege the tests do not have";
#endif
}

// Temporary names skip whatever is taken (file, folder, even a dangling link), in upper-case
// hexadecimal of at least two digits; existing files are never touched.
TEST_F(ID3v2TagWrite, TemporaryNamesSkipTakenOnes) {
  const auto Name = [this](int N) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "TagTemp.t%02X", N);
    return Temp + Separator + Text;
  };
  EXPECT_EQ(GetTempTagFileName(), Wide(Name(0)));
  WriteAll(Name(0), Text("mine"));
  std::filesystem::create_directory(Name(1));
#ifndef _WIN32
  ASSERT_EQ(::symlink("nowhere", Name(2).c_str()), 0);
#else
  WriteAll(Name(2), Bytes{}); // no links without a privilege: an empty file takes the name
#endif
  EXPECT_EQ(GetTempTagFileName(), Wide(Temp + Separator + "TagTemp.t03"));
  for (int N = 3; N <= 9; ++N)
    WriteAll(Name(N), Bytes{});
  EXPECT_EQ(GetTempTagFileName(), Wide(Temp + Separator + "TagTemp.t0A"));

  WriteAll(Song(), Tune);
  TID3v2Tag Tag;
  Tag.SetTitle(u"x");
  ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
  EXPECT_EQ(ReadAll(Name(0)), Text("mine"));
  EXPECT_EQ(TempNames().size(), 10u); // nothing left behind, nothing removed

  for (int N = 10; N <= 0xFF; ++N)
    WriteAll(Name(N), Bytes{});
  EXPECT_EQ(GetTempTagFileName(), Wide(Temp + Separator + "TagTemp.t100"));
}

// A temporary folder whose names cannot be checked (a link loop on its way, a name component
// longer than the system allows, a folder the user may not search) ends the search for a free
// name at once: no name, and a write ends with 2, the song untouched. Counting on past such a
// name would never end. Root searches every folder, so the checks run in a child that gives up
// root first; an alarm turns a hang into a failure.
TEST_F(ID3v2TagWrite, UncheckableTemporaryFolderEndsTheSearch) {
#ifndef _WIN32
  const std::string Loop = Dir / "loop";
  ASSERT_EQ(::symlink("loop", Loop.c_str()), 0);
  const std::string Locked = Dir / "locked";
  std::filesystem::create_directories(Locked + "/tmp");
  ::chmod(Locked.c_str(), 0);
  ::chmod(Dir.Path().c_str(), 0755);
  const Bytes Original = MakeTag(3, 0, TextFrame(3, "TIT2", "Old")) + Tune;
  WriteAll(Song(), Original);
  ::chmod(Song().c_str(), 0666);
  const std::string Folders[] = {Loop + "/tmp", Dir / std::string(300, 'n') + "/tmp",
                                 Locked + "/tmp"};
  const std::string Result = testchild::Run([&]() -> std::string {
    ::alarm(60);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      return "cannot give up root";
    for (const auto& Folder : Folders) {
      ::setenv("TMPDIR", Folder.c_str(), 1);
      if (!GetTempTagFileName().empty())
        return "a name in " + Folder;
      for (const bool Named : {false, true}) {
        platform::SetFaultHook(
            Named ? +[](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpUnnamed; }
                  : nullptr);
        TID3v2Tag Tag;
        Tag.ReadFromFile(Wide(Song()));
        Tag.SetTitle(u"A new and much longer title");
        if (Tag.WriteToFile(Wide(Song())) != rcTempCreate)
          return "the write did not end with 2 in " + Folder;
      }
      if (ReadAll(Song()) != Original)
        return "the song changed";
    }
    return "";
  });
  ::chmod(Locked.c_str(), 0755);
  EXPECT_EQ(Result, "");
  EXPECT_EQ(ReadAll(Song()), Original);
#else
  GTEST_SKIP() << "the folders are made with a link loop and permission bits, and the hang is "
                  "caught in a forked child";
#endif
}

// Another writer takes the free name between the search and the creation and lets it go again
// at once: the search goes on to another name, it never fails.
TEST_F(ID3v2TagWrite, NameTakenAndFreedByAnotherWriterIsSkipped) {
  const std::string Contested = Temp + Separator + "TagTemp.t00";
  std::atomic<bool> Stop{false};
  std::thread Other([&] {
    while (!Stop.load()) {
#ifndef _WIN32
      const int F = ::open(Contested.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
      if (F >= 0)
        ::close(F);
      ::unlink(Contested.c_str());
#else
      std::ofstream(Contested).put('x');
      std::error_code Ignored;
      std::filesystem::remove(Contested, Ignored);
#endif
    }
  });
  int Failures = 0;
  for (int I = 0; I < 5000; ++I) {
    std::u16string Name;
    try {
      auto File = CreateTempTagFile(Name);
      File.reset();
      platform::DeleteFile(Name);
    } catch (const EFCreateError&) {
      ++Failures;
    }
  }
  Stop.store(true);
  Other.join();
  EXPECT_EQ(Failures, 0);
}

// A rewrite replaces the song with a new file: the song's owner and group go over to it where the
// system lets the writer give them (root). A writer that may not give them still writes, into
// the song itself, which keeps its owner and group.
TEST_F(ID3v2TagWrite, RewriteKeepsOwnerAndGroupWhereTheSystemLets) {
#ifndef _WIN32
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root may give a file to another owner";
  for (const bool Named : {false, true}) {
    SCOPED_TRACE(Named ? "named new file" : "unnamed new file");
    WriteAll(Song(), MakeTag(3, 0, TextFrame(3, "TIT2", "Old")) + Tune);
    ASSERT_EQ(::chown(Song().c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(Song().c_str(), 0664), 0);
    platform::SetFaultHook(
        Named ? +[](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpUnnamed; }
              : nullptr);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromFile(Wide(Song())), rcOk);
    Tag.SetTitle(u"New and longer");
    ASSERT_EQ(Tag.WriteToFile(Wide(Song())), rcOk);
    platform::SetFaultHook(nullptr);
    struct stat St {};
    ASSERT_EQ(::stat(Song().c_str(), &St), 0);
    EXPECT_EQ(St.st_uid, 4321u);
    EXPECT_EQ(St.st_gid, 8765u);
    EXPECT_EQ(St.st_mode & 07777, 0664u);
    EXPECT_EQ(ReadAll(Song()), MakeTag(3, 0, TextFrame(3, "TIT2", "New and longer")) + Tune);

    // Another user, who may write the song but not give it away: the write still succeeds.
    ::chmod(Dir.Path().c_str(), 0777);
    ::chmod(Song().c_str(), 0666);
    ::chmod(Temp.c_str(), 0777);
    const std::string Result = testchild::Run([&]() -> std::string {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        return "cannot give up root";
      TID3v2Tag Other;
      Other.ReadFromFile(Wide(Song()));
      Other.SetTitle(u"Written by somebody else, longer");
      return Other.WriteToFile(Wide(Song())) == rcOk ? "" : "the write failed";
    });
    EXPECT_EQ(Result, "");
    EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
    ASSERT_EQ(::stat(Song().c_str(), &St), 0);
    EXPECT_EQ(St.st_uid, 4321u);
    EXPECT_EQ(St.st_gid, 8765u);
    EXPECT_EQ(ReadAll(Song()),
              MakeTag(3, 0, TextFrame(3, "TIT2", "Written by somebody else, longer")) + Tune);
  }
#else
  GTEST_SKIP() << "Windows files have no owner and group bits; a rewrite keeps their attributes";
#endif
}

} // namespace

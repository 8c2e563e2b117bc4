// The songs read on a pool of threads give exactly what one reader and one tag reading the list
// in order give: each song's own facts, the same playlist bytes, the same objects afterwards,
// whatever the files hold and however many threads read them. A song that cannot be read never
// shows the facts of the song before it.
#include "functions/SongReads.h"
#include "functions/Functions.h"
#include "functions/TextFile.h"
#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "mp3/MpegStreamBuilder.h"
#include "mp3/ResultCodes.h"
#include "mp3/TempFiles.h"
#include "platform/FileStream.h"
#include "platform/Text.h"
#include "support/ChildProcess.h"
#include "support/TagBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace tagbytes;

namespace {

std::string Describe(const TSongFacts& F) {
  using platform::WideToSystem;
  return std::to_string(F.Duration) + "|" + WideToSystem(F.Album) + "|" + WideToSystem(F.Title) +
         "|" + WideToSystem(F.Artist) + "|" + WideToSystem(F.Year);
}

// The texts of a test song's tag, in Windows-1252 bytes.
struct TTexts {
  int32_t Duration = 0;
  std::string Album;
  std::string Title;
  std::string Artist;
  std::string Year;
};

// Everything a later reader of the two objects could see.
std::string Describe(const TMpegInfo& I) {
  std::ostringstream Out;
  Out << I.FileSize << ' ' << I.Version << ' ' << I.Layer << ' ' << I.Protection << ' ' << I.Bitrate
      << ' ' << I.Samplerate << ' ' << int{I.ChannelMode} << ' ' << int{I.Extension} << ' '
      << I.Copyright << ' ' << I.Original << ' ' << int{I.Emphasis} << ' ' << I.Frames << ' '
      << I.Duration << ' ' << I.Vbr << ' ' << I.Valid << ' ' << I.FirstHeaderPosition;
  return Out.str();
}

std::string Describe(const TID3v2Tag& T) {
  std::ostringstream Out;
  Out << platform::WideToSystem(T.FileName) << ' ' << T.Exists << ' ' << int{T.Version} << ' '
      << T.TagSize << ' ' << T.Padding << ' ' << T.UsePadding << ' ' << T.Frames.size() << ' '
      << platform::WideToSystem(T.GetTitle()) << ' ' << platform::WideToSystem(T.GetYear());
  return Out.str();
}

// One reader and one tag, song after song; what a read does not find stays unknown or empty.
std::vector<TSongFacts> ReadInOrder(const std::vector<std::string>& Songs, TMpegInfo& Info,
                                    TID3v2Tag& Tag) {
  std::vector<TSongFacts> Facts;
  for (const std::string& Song : Songs) {
    const std::u16string Wide = platform::SystemToWide(Song);
    TSongFacts F;
    if (Info.LoadFromFile(Wide) == rcOk)
      F.Duration = Info.Duration;
    if (Tag.ReadFromFile(Wide) == rcOk)
      F = {F.Duration, Tag.GetAlbum(), Tag.GetTitle(), Tag.GetArtist(), Tag.GetYear()};
    Facts.push_back(F);
  }
  return Facts;
}

std::string Playlist(const std::vector<TSongFacts>& Facts, const std::vector<std::string>& Paths) {
  std::string Out = "#EXTM3U\r\n";
  for (std::size_t i = 0; i < Facts.size(); ++i)
    Out += "#EXTINF:" + std::to_string(Facts[i].Duration) + "," +
           platform::WideToSystem(Facts[i].Title) + "\r\n" + Paths[i] + "\r\n";
  return Out;
}

class SongReadsTest : public ::testing::Test {
protected:
  std::string Path(const std::string& Name) const { return (Folder.Path() / Name).string(); }

  // A fixture's audio behind a version 3 tag of the non-empty texts (Windows-1252 bytes).
  std::string Tagged(const std::string& Name, const char* Fixture, const TTexts& Texts) {
    Bytes Frames;
    const std::pair<const char*, const std::string*> Fields[] = {{"TALB", &Texts.Album},
                                                                 {"TIT2", &Texts.Title},
                                                                 {"TPE1", &Texts.Artist},
                                                                 {"TYER", &Texts.Year}};
    for (const auto& [ID, Text] : Fields)
      if (!Text->empty())
        Frames = Frames + TextFrame(3, ID, *Text);
    const std::string Audio = (fs::path(TAMBORIL_TEST_DATA) / Fixture).string();
    return Raw(Name, MakeTag(3, 0, Frames, 64) + testfiles::ReadAll(Audio));
  }
  std::string Raw(const std::string& Name, const Bytes& Content) {
    testfiles::WriteAll(Path(Name), Content);
    return Path(Name);
  }

  // A folder of every kind of file, in an order where each kind follows each other kind.
  std::vector<std::string> MixedList() {
    using namespace mpegtest;
    const std::string A = Tagged("a.mp3", "cbr128_44100_stereo.mp3",
                                 {0, "Harbour Lights", "Tin Kettle", "The Quiet Ferns", "1987"});
    const std::string B =
        Tagged("b.mp3", "vbr_44100_stereo.mp3", {0, "", "Second, with comma", "Lowland Choir", ""});
    const std::string C =
        Tagged("c.mp3", "cbr16_8000_mono.mp3", {0, "Caf\xe9 N\xe9on", "\x80 uro", "", "2001"});
    fs::copy_file(fs::path(TAMBORIL_TEST_DATA) / "vbr_22050_stereo.mp3", Path("untagged.mp3"));
    const std::string Untagged = Path("untagged.mp3");
    const std::string Garbage = Raw("garbage.mp3", Zeros(3000) + Text("not a song at all"));
    const std::string Empty = Raw("empty.mp3", {});
    // A tag announcing more than the file holds, before real frames.
    const std::string Damaged =
        Raw("damaged.mp3",
            Header(3, 0, 900000) + TextFrame(3, "TIT2", "Lost") + Repeat(TFrameKind{}, 6));
    // A Xing header without a frame count: the scan takes some fields and no length.
    TBytes Xing = Frame(TFrameKind{});
    PutXing(Xing, 36, 0u);
    Append(Xing, Frame(TFrameKind{}), 5);
    const std::string NoCount = Raw("xing-no-count.mp3", Xing);
    // A tag before bytes that hold no MPEG stream.
    const std::string TagOnly =
        Raw("tag-only.mp3", MakeTag(4, 0, TextFrame(4, "TIT2", "Only a tag")) + Audio(500, 7));
    fs::create_directory(Path("folder.mp3"));
    const std::string Missing = Path("missing.mp3");
    std::vector<std::string> Kinds = {
        A,       Garbage, B,       Missing,  Empty,   C,
        Damaged, NoCount, A,       Untagged, TagOnly, Path("folder.mp3"),
        B,       Missing, Garbage, NoCount,  C,       Empty};
#ifndef _WIN32
    Locked = Raw("locked.mp3", Repeat(TFrameKind{}, 8));
    ::chmod(Locked.c_str(), 0);
    Kinds.insert(Kinds.begin() + 3, Locked);
    Kinds.push_back(Locked);
    ::chmod(Folder.Path().string().c_str(), 0755);
    ::chmod(Path("out").c_str(), 0777);
#endif
    // Kept states at the very start and the very end.
    std::vector<std::string> Songs = {Missing, Garbage};
    for (int Round = 0; Round < 4; ++Round)
      Songs.insert(Songs.end(), Kinds.begin(), Kinds.end());
    Songs.push_back(Missing);
    return Songs;
  }

  void SetUp() override {
    Tagged("before.mp3", "cbr64_22050_stereo.mp3", {0, "Earlier", "Before", "Nobody", "1970"});
    fs::create_directory(Path("out"));
  }

  // What the objects hold before the list: an earlier song.
  void Prepare(TMpegInfo& Info, TID3v2Tag& Tag) const {
    const std::u16string Before = platform::SystemToWide(Path("before.mp3"));
    Info.LoadFromFile(Before);
    Tag.ReadFromFile(Before);
  }

  // Compares, for each pool size, the facts, the order of OnSong and the objects afterwards;
  // then the playlists of both writers byte for byte. "" when all agree.
  std::string CompareAll(const std::vector<std::string>& Songs) {
    TMpegInfo SerialInfo;
    TID3v2Tag SerialTag;
    Prepare(SerialInfo, SerialTag);
    const std::vector<TSongFacts> Expected = ReadInOrder(Songs, SerialInfo, SerialTag);
    std::ostringstream Faults;
    for (const unsigned Threads : {1u, 2u, 7u, 16u}) {
      TMpegInfo Info;
      TID3v2Tag Tag;
      Prepare(Info, Tag);
      std::vector<TSongFacts> Got;
      TSongReads Reads(Threads);
      Reads.Read(Songs, Info, Tag, [&](std::size_t Index, const TSongFacts& Song) {
        if (Index != Got.size())
          Faults << Threads << " threads: song " << Index << " out of order\n";
        Got.push_back(Song);
      });
      // The first song that differs tells enough.
      for (std::size_t i = 0; i < Expected.size(); ++i)
        if (i >= Got.size() || Describe(Got[i]) != Describe(Expected[i])) {
          Faults << Threads << " threads, song " << i << " (" << Songs[i]
                 << "): " << (i < Got.size() ? Describe(Got[i]) : "none") << " instead of "
                 << Describe(Expected[i]) << "\n";
          break;
        }
      if (Describe(Info) != Describe(SerialInfo))
        Faults << Threads << " threads, reader after: " << Describe(Info) << " instead of "
               << Describe(SerialInfo) << "\n";
      if (Describe(Tag) != Describe(SerialTag))
        Faults << Threads << " threads, tag after: " << Describe(Tag) << " instead of "
               << Describe(SerialTag) << "\n";
    }

    std::vector<std::string> Relative;
    for (const std::string& Song : Songs)
      Relative.push_back("../" + fs::path(Song).filename().string());
    for (const bool WithPaths : {false, true}) {
      TMpegInfo Info;
      TID3v2Tag Tag;
      Prepare(Info, Tag);
      const std::string List = (Folder.Path() / "out" / "list.m3u").string();
      TTextFile File;
      TFunctions Functions;
      Functions.CreateEmptyFile(List, File);
      File.Append();
      if (WithPaths)
        Functions.WritePlaylistWithPaths(File, Songs, Info, Tag, Relative);
      else
        Functions.WritePlaylist(File, Songs, Info, Tag);
      std::ifstream In(List, std::ios::binary);
      const std::string Written{std::istreambuf_iterator<char>(In), {}};
      const std::string Wanted = Playlist(Expected, WithPaths ? Relative : Songs);
      if (Written != Wanted) {
        const auto At = std::mismatch(Written.begin(), Written.end(), Wanted.begin(), Wanted.end());
        Faults << "playlist" << (WithPaths ? " with paths" : "") << " differs at byte "
               << (At.first - Written.begin()) << "\n";
      }
      if (Describe(Info) != Describe(SerialInfo) || Describe(Tag) != Describe(SerialTag))
        Faults << "the writer's objects differ afterwards\n";
    }
    return Faults.str();
  }

  TTestFolder Folder;
  std::string Locked; // a file nobody but root may read
};

TEST_F(SongReadsTest, GiveWhatReadingInOrderGivesForEveryKindOfFile) {
  const std::vector<std::string> Songs = MixedList();
#ifndef _WIN32
  // An unreadable file needs a user that permissions stop: not root.
  const std::string Result = testchild::Run([&]() -> std::string {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      return "cannot give up root";
    if (::access(Locked.c_str(), R_OK) == 0)
      return "the locked file is readable";
    return CompareAll(Songs);
  });
  EXPECT_EQ(Result, "");
#else
  EXPECT_EQ(CompareAll(Songs), "");
#endif
}

TEST_F(SongReadsTest, AnEmptyListCallsNothingAndKeepsTheObjects) {
  TMpegInfo Info;
  TID3v2Tag Tag;
  Prepare(Info, Tag);
  const std::string Before = Describe(Info) + Describe(Tag);
  int Calls = 0;
  TSongReads().Read(
      {}, Info, Tag, [&](std::size_t, const TSongFacts&) { ++Calls; },
      [&](std::size_t, std::size_t) { ++Calls; });
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(Describe(Info) + Describe(Tag), Before);
}

// A song that cannot be read, between two good ones: its row and its playlist line show nothing
// of the song before (an unknown length, empty texts), and the song after is read as ever.
TEST_F(SongReadsTest, ASongThatCannotBeReadShowsNothingOfAnother) {
  const std::string Good = Tagged("good.mp3", "cbr128_44100_stereo.mp3",
                                  {0, "Harbour Lights", "Tin Kettle", "The Quiet Ferns", "1987"});
  const std::string After =
      Tagged("after.mp3", "vbr_44100_stereo.mp3", {0, "", "Second, with comma", "", "2001"});
  const auto LengthOf = [](const char* Fixture) {
    TMpegInfo Fresh;
    EXPECT_EQ(Fresh.LoadFromFile(
                  platform::SystemToWide((fs::path(TAMBORIL_TEST_DATA) / Fixture).string())),
              rcOk);
    return std::to_string(Fresh.Duration);
  };
  const std::string GoodFacts =
      LengthOf("cbr128_44100_stereo.mp3") + "|Harbour Lights|Tin Kettle|The Quiet Ferns|1987";
  const std::string AfterFacts = LengthOf("vbr_44100_stereo.mp3") + "||Second, with comma||2001";
  const Bytes Stream =
      testfiles::ReadAll((fs::path(TAMBORIL_TEST_DATA) / "cbr64_22050_stereo.mp3").string());
  struct {
    const char* Name;
    Bytes Content;
    bool Missing; // gone since the list was made
    std::string Facts;
    std::string Line; // its "#EXTINF:" line in the playlist
  } Cases[] = {
      {"empty.mp3", {}, false, "-1||||", "#EXTINF:-1,"},
      {"text.mp3", Text("These are the notes of a song, not the song.\n"), false, "-1||||",
       "#EXTINF:-1,"},
      {"no frames.mp3", Zeros(3000) + Text("no MPEG frame here"), false, "-1||||", "#EXTINF:-1,"},
      {"missing.mp3", {}, true, "-1||||", "#EXTINF:-1,"},
      {"tag only.mp3", MakeTag(4, 0, TextFrame(4, "TIT2", "Only a tag")) + Audio(500, 7), false,
       "-1||Only a tag||", "#EXTINF:-1,Only a tag"},
      // A tag of a version nobody writes, before a real stream: the length is its own.
      {"version five.mp3", Header(5, 0, 20) + Zeros(20) + Stream, false,
       LengthOf("cbr64_22050_stereo.mp3") + "||||",
       "#EXTINF:" + LengthOf("cbr64_22050_stereo.mp3") + ","},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Bad = C.Missing ? Path(C.Name) : Raw(C.Name, C.Content);
    const std::vector<std::string> Songs = {Good, Bad, After};
    for (const unsigned Threads : {1u, 3u}) {
      TMpegInfo Info;
      TID3v2Tag Tag;
      std::vector<std::string> Got;
      TSongReads(Threads).Read(Songs, Info, Tag, [&](std::size_t, const TSongFacts& Song) {
        Got.push_back(Describe(Song));
      });
      EXPECT_EQ(Got, (std::vector<std::string>{GoodFacts, C.Facts, AfterFacts})) << Threads;
    }
    TMpegInfo Info;
    TID3v2Tag Tag;
    const std::string List = (Folder.Path() / "out" / "list.m3u").string();
    TTextFile File;
    TFunctions Functions;
    Functions.CreateEmptyFile(List, File);
    File.Append();
    Functions.WritePlaylist(File, Songs, Info, Tag);
    std::ifstream In(List, std::ios::binary);
    const std::string Written{std::istreambuf_iterator<char>(In), {}};
    EXPECT_NE(Written.find("\r\n" + C.Line + "\r\n" + Bad + "\r\n#EXTINF:" +
                           LengthOf("vbr_44100_stereo.mp3") + ",Second, with comma\r\n"),
              std::string::npos)
        << Written;
  }
}

// A pool big enough to keep a slow disk busy also on a machine of few cores, and bounded on many.
TEST(SongReadsThreads, TheDefaultPoolIsAtLeastEightAndAtMostSixteen) {
  struct {
    unsigned Cores, Threads;
  } Cases[] = {{0, 8}, {1, 8}, {2, 8}, {4, 8}, {6, 12}, {8, 16}, {64, 16}};
  for (const auto& C : Cases)
    EXPECT_EQ(TSongReads::DefaultThreads(C.Cores), C.Threads) << C.Cores << " cores";
  EXPECT_GE(TSongReads::DefaultThreads(), 8u);
}

// A writer that fails stops the pool at once, and the objects hold the last song it was handed,
// as they would after the same failure in order.
TEST_F(SongReadsTest, AFailingCallerStopsTheReadsAndKeepsTheSongItHad) {
  std::vector<std::string> Songs;
  for (int i = 0; i < 40; ++i)
    Songs.push_back(Tagged("s" + std::to_string(i) + ".mp3",
                           i % 2 ? "cbr128_44100_stereo.mp3" : "vbr_44100_mono.mp3",
                           {0, "", "Song " + std::to_string(i), "", ""}));
  TMpegInfo Info;
  TID3v2Tag Tag;
  std::size_t Last = 0;
  EXPECT_THROW(TSongReads(8).Read(Songs, Info, Tag,
                                  [&](std::size_t Index, const TSongFacts&) {
                                    Last = Index;
                                    if (Index == 5)
                                      throw EInOutError("disk full");
                                  }),
               EInOutError);
  EXPECT_EQ(Last, 5u);
  EXPECT_EQ(platform::WideToSystem(Tag.GetTitle()), "Song 5");
  TMpegInfo Fifth;
  Fifth.LoadFromFile(platform::SystemToWide(Songs[5]));
  EXPECT_EQ(Describe(Info), Describe(Fifth));
}

// Progress comes on the calling thread, never goes back, and starts at 0.
TEST_F(SongReadsTest, ProgressRunsOnTheCallingThreadInOrder) {
  std::vector<std::string> Songs;
  for (int i = 0; i < 30; ++i)
    Songs.push_back(
        Tagged("p" + std::to_string(i) + ".mp3", "cbr64_22050_stereo.mp3", {0, "", "P", "", ""}));
  TMpegInfo Info;
  TID3v2Tag Tag;
  TSongReads Reads(4);
  Reads.ProgressTick = std::chrono::milliseconds(0);
  std::vector<std::size_t> Seen;
  std::size_t Handed = 0;
  const auto Caller = std::this_thread::get_id();
  bool Elsewhere = false;
  Reads.Read(
      Songs, Info, Tag, [&](std::size_t, const TSongFacts&) { ++Handed; },
      [&](std::size_t Done, std::size_t Total) {
        Elsewhere |= std::this_thread::get_id() != Caller;
        EXPECT_EQ(Total, Songs.size());
        EXPECT_EQ(Done, Handed);
        Seen.push_back(Done);
      });
  EXPECT_FALSE(Elsewhere);
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.front(), 0u);
  EXPECT_TRUE(std::is_sorted(Seen.begin(), Seen.end()));
  EXPECT_GT(Seen.back(), 0u);
}

// A worker's reports reach the reporter of its own thread only, never the program's hook, which
// may show a window; other threads' reports reach the program's hook while it is being changed.
TEST(ErrorReportThreads, EachReportReachesOneReporter) {
  std::atomic<int> Program{0};
  std::atomic<int> Own{0};
  const auto Hook = [&](const std::string&, const std::string&) { ++Program; };
  SetErrorReporter(Hook);
  std::vector<std::thread> Threads;
  for (int t = 0; t < 4; ++t)
    Threads.emplace_back([&, t] {
      if (t % 2 == 0)
        SetThreadErrorReporter([&](const std::string&, const std::string&) { ++Own; });
      for (int i = 0; i < 200; ++i)
        ReportError("Error", "worker");
      SetThreadErrorReporter({});
    });
  for (int i = 0; i < 200; ++i)
    SetErrorReporter(Hook);
  for (std::thread& T : Threads)
    T.join();
  ReportError("Error", "window");
  SetErrorReporter({});
  EXPECT_EQ(Own.load(), 400);
  EXPECT_EQ(Program.load(), 401);
}

// Writers on several threads never get the same temporary name.
TEST(TempFilesThreads, ParallelCreatorsGetNamesOfTheirOwn) {
  std::vector<std::u16string> Names(8);
  std::vector<std::thread> Threads;
  std::atomic<int> Failures{0};
  for (std::size_t t = 0; t < Names.size(); ++t)
    Threads.emplace_back([&, t] {
      try {
        CreateTempTagFile(Names[t]);
      } catch (...) {
        ++Failures;
      }
    });
  for (std::thread& T : Threads)
    T.join();
  EXPECT_EQ(Failures.load(), 0);
  EXPECT_EQ(std::set<std::u16string>(Names.begin(), Names.end()).size(), Names.size());
  for (const std::u16string& Name : Names)
    fs::remove(fs::path(Name));
}

} // namespace

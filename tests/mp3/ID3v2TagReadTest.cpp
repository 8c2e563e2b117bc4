// Reading tags: headers of each version, extended headers, footers, padding, tag-level
// unsynchronisation, the refused sizes, and the texts of the four frames the windows use.
#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "support/ChildProcess.h"
#include "support/TagBytes.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace tagbytes;
using testfiles::TScratch;
using testfiles::Wide;

namespace {

class SilentErrors : public ::testing::Test {
protected:
  void SetUp() override {
    SetErrorReporter([this](const std::string& Caption, const std::string& Text) {
      Reports.push_back(Caption + ": " + Text);
    });
  }
  void TearDown() override { SetErrorReporter({}); }
  std::vector<std::string> Reports;
};

struct ReadCase {
  const char* Name;
  Bytes File;
  uint8_t Code;
  uint8_t Version;
  int32_t TagSize;
  int32_t Padding;
  bool UsePadding;
  std::size_t FrameCount;
  const char16_t* Title;
};

const Bytes TIT2 = TextFrame(3, "TIT2", "Three");
const Bytes Tune = Audio(64);

std::vector<ReadCase> ReadCases() {
  const Bytes V4Frames = TextFrame(4, "TIT2", "Four") + TextFrame(4, "TPE1", "Band");
  return {
      {"v2", MakeTag(2, 0, TextFrame(2, "TT2", "Two")) + Tune, rcOk, 2, 10 + 10, 0, false, 1,
       u"Two"},
      {"v3 filled to its end", MakeTag(3, 0, TIT2) + Tune, rcOk, 3, 10 + 16, 0, false, 1, u"Three"},
      {"v3 with padding", MakeTag(3, 0, TIT2, 20) + Tune, rcOk, 3, 10 + 16 + 20, 20, true, 1,
       u"Three"},
      // Version 3: a size of 6 counts the bytes after the size field, so the frames start 10
      // bytes after the tag header.
      {"v3 extended header", MakeTag(3, 0x40, Bytes{0, 0, 0, 6} + Zeros(6) + TIT2) + Tune, rcOk, 3,
       10 + 10 + 16, 0, false, 1, u"Three"},
      // Version 4: a syncsafe size of 6 counts the whole extended header.
      {"v4 extended header", MakeTag(4, 0x40, Bytes{0, 0, 0, 6, 1, 0} + V4Frames) + Tune, rcOk, 4,
       10 + 6 + int32_t(V4Frames.size()), 0, false, 2, u"Four"},
      // The footer's "3DI" ends the frames and is counted as padding.
      {"v4 footer", MakeTag(4, 0x10, V4Frames) + Tune, rcOk, 4, 10 + int32_t(V4Frames.size()) + 10,
       10, true, 2, u"Four"},
      {"v2 compressed", MakeTag(2, 0x40, TextFrame(2, "TT2", "Two")) + Tune, rcCompressed, 2, 20, 0,
       true, 0, u""},
      {"version 5", MakeTag(5, 0, TIT2) + Tune, rcVersion, 3, 0, 0, true, 0, u""},
      {"no ID3 at the start", Text("junk") + MakeTag(3, 0, TIT2), rcNoTag, 3, 0, 0, true, 0, u""},
      {"shorter than a header", Text("ID3\x03"), rcStreamRead, 3, 0, 0, true, 0, u""},
      {"empty", Bytes{}, rcStreamRead, 3, 0, 0, true, 0, u""},
      {"unknown identifier ends the frames", MakeTag(3, 0, TIT2 + TextFrame(3, "tpe1", "x")) + Tune,
       rcOk, 3, 10 + 16 + 12, 12, true, 1, u"Three"},
      {"tag at the very end of the file", MakeTag(3, 0, TIT2 + TextFrame(3, "TPE1", "Band")), rcOk,
       3, 10 + 16 + 15, 0, false, 2, u"Three"},
  };
}

TEST(ID3v2TagRead, HeadersFramesAndPadding) {
  for (const auto& C : ReadCases()) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S(C.File);
    TID3v2Tag Tag;
    EXPECT_EQ(Tag.ReadFromStream(S), C.Code);
    EXPECT_EQ(Tag.Version, C.Version);
    EXPECT_EQ(Tag.TagSize, C.TagSize);
    EXPECT_EQ(Tag.Padding, C.Padding);
    EXPECT_EQ(Tag.UsePadding, C.UsePadding);
    EXPECT_EQ(Tag.Frames.size(), C.FrameCount);
    EXPECT_EQ(Tag.GetTitle(), std::u16string(C.Title));
    EXPECT_EQ(Tag.Exists, C.Code == rcOk || C.Code == rcCompressed);
  }
}

TEST(ID3v2TagRead, HeaderFlagsByVersion) {
  struct FlagCase {
    uint8_t Version, Flags;
    bool Unsync, Compressed, Extended, Experimental, Footer, Unknown;
  };
  const FlagCase Cases[] = {
      {2, 0x80, true, false, false, false, false, false},
      {2, 0x20, false, false, false, false, false, true},
      {3, 0x20, false, false, false, true, false, false},
      {3, 0x10, false, false, false, false, false, true},
      {4, 0x30, false, false, false, true, true, false},
      {4, 0x01, false, false, false, false, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "v" << int(C.Version) << " flags " << int(C.Flags));
    TMemoryStream S(MakeTag(C.Version, C.Flags, Bytes{}, 40) + Tune);
    TID3v2Tag Tag;
    EXPECT_EQ(Tag.ReadFromStream(S), rcOk);
    EXPECT_EQ(Tag.Unsynchronised, C.Unsync);
    EXPECT_EQ(Tag.Compressed, C.Compressed);
    EXPECT_EQ(Tag.ExtendedHeader, C.Extended);
    EXPECT_EQ(Tag.Experimental, C.Experimental);
    EXPECT_EQ(Tag.FooterPresent, C.Footer);
    EXPECT_EQ(Tag.UnknownFlags, C.Unknown);
  }
}

TEST(ID3v2TagRead, FourTextsAndTheYearFrameOfEachVersion) {
  struct YearCase {
    uint8_t Version;
    const char *Title, *Artist, *Album, *Year;
    const char16_t* Expected;
  };
  const YearCase Cases[] = {
      {2, "TT2", "TP1", "TAL", "TYE", u"1999"},
      {3, "TIT2", "TPE1", "TALB", "TYER", u"1999"},
      {4, "TIT2", "TPE1", "TALB", "TDRC", u"1999-03-01"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Version));
    const std::string Year = C.Version == 4 ? "1999-03-01" : "1999";
    // A year frame of another version's name must not be taken.
    const Bytes Wrong = C.Version == 4 ? TextFrame(4, "TYER", "1888") : Bytes{};
    TMemoryStream S(MakeTag(C.Version, 0,
                            Wrong + TextFrame(C.Version, C.Title, "Song") +
                                TextFrame(C.Version, C.Artist, "Band") +
                                TextFrame(C.Version, C.Album, "Record") +
                                TextFrame(C.Version, C.Year, Year)) +
                    Tune);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
    EXPECT_EQ(Tag.GetTitle(), u"Song");
    EXPECT_EQ(Tag.GetArtist(), u"Band");
    EXPECT_EQ(Tag.GetAlbum(), u"Record");
    EXPECT_EQ(Tag.GetYear(), C.Expected);
  }
}

TEST(ID3v2TagRead, OfTwoTitleFramesTheFirstIsRead) {
  TMemoryStream S(MakeTag(3, 0, TextFrame(3, "TIT2", "First") + TextFrame(3, "TIT2", "Second")));
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
  EXPECT_EQ(Tag.Frames.size(), 2u);
  EXPECT_EQ(Tag.FindFrame(3), 0);
  EXPECT_EQ(Tag.GetTitle(), u"First");
}

// Tag-level unsynchronisation (version 3): the frames are read from the tag's own bytes with
// every FF 00 turned back into FF, and nothing after the tag is taken for a frame.
TEST(ID3v2TagRead, UnsynchronisedVersion3Tag) {
  const Bytes Plain = TextFrame(3, "TIT2", "\xFF\xE0\xFF") + TextFrame(3, "TPE1", "Band");
  const Bytes Synced = Unsync(Plain);
  ASSERT_GT(Synced.size(), Plain.size());
  // What follows the tag looks like one more frame; the tag is filled to its end, so the bytes
  // after it must not be read.
  const Bytes After = TextFrame(3, "TALB", "Not in the tag") + Tune;
  TMemoryStream S(MakeTag(3, 0x80, Synced) + After);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
  EXPECT_TRUE(Tag.Unsynchronised);
  EXPECT_EQ(Tag.GetTitle(), u"\u00FF\u00E0\u00FF");
  EXPECT_EQ(Tag.GetArtist(), u"Band");
  EXPECT_EQ(Tag.GetAlbum(), u"");
  EXPECT_EQ(Tag.Frames.size(), 2u);
  EXPECT_FALSE(Tag.UsePadding);
}

TEST(ID3v2TagRead, DeUnsyncCopiesOnlyTheTagsOwnBytes) {
  const Bytes Body = Bytes{0x54, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x41};
  TMemoryStream S(MakeTag(3, 0x80, Body) + Text("AFTER THE TAG"));
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadHeader(S), rcOk);
  TMemoryStream Dest;
  Tag.DeUnsyncTagData(S, Dest);
  EXPECT_EQ(Dest.Data(), (Bytes{0x54, 0xFF, 0x00, 0xFF, 0xFF, 0x41}));
}

TEST(ID3v2TagRead, VersionFourUnsyncFlagIsOnlyRecorded) {
  // Per-frame unsynchronisation in version 4: FF 00 inside a frame flagged 02 is undone by the
  // frame, not by the tag.
  const Bytes Frame4 = Frame(4, "TIT2", Bytes{0, 'A', 0xFF, 0x00, 'B'}, 0, 0x02);
  TMemoryStream S(MakeTag(4, 0x80, Frame4) + Tune);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
  EXPECT_TRUE(Tag.Unsynchronised);
  ASSERT_EQ(Tag.Frames.size(), 1u);
  EXPECT_EQ(Tag.Frames[0]->Data, (Bytes{0, 'A', 0xFF, 'B'}));
}

// Sizes from the file drive no allocation: whatever a header, an extended header or a frame
// announces beyond what the stream holds is a short read, found before anything is allocated.
TEST(ID3v2TagRead, OversizedAnnouncementsAreShortReads) {
  struct SizeCase {
    const char* Name;
    Bytes File;
    uint8_t Code;
    std::size_t FramesKept;
  };
  const Bytes Huge = {0x7F, 0x7F, 0x7F, 0x7F};
  const SizeCase Cases[] = {
      // A tag size beyond the file: the frames that are there are read, up to the audio.
      {"tag size", Bytes{'I', 'D', '3', 3, 0, 0} + Huge + TIT2 + Tune, rcOk, 1},
      {"tag size with top bits set", Bytes{'I', 'D', '3', 4, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF} + Tune,
       rcOk, 0},
      {"v3 extended header", MakeTag(3, 0x40, Bytes{0x7F, 0xFF, 0xFF, 0xF0, 0, 0} + TIT2),
       rcStreamRead, 0},
      {"v3 extended header from 2^31", MakeTag(3, 0x40, Bytes{0x80, 0, 0, 0, 0, 0} + TIT2, 100),
       rcStreamRead, 0},
      {"v4 extended header", MakeTag(4, 0x40, Bytes{0x7F, 0x7F, 0x7F, 0x7F, 1, 0} + TIT2),
       rcStreamRead, 0},
      {"v3 frame 2^31", MakeTag(3, 0, TIT2 + Text("TPE1") + Bytes{0x80, 0, 0, 0, 0, 0}, 64),
       rcStreamRead, 1},
      {"v4 frame",
       MakeTag(4, 0, TextFrame(4, "TIT2", "Four") + Text("TPE1") + Huge + Bytes{0, 0}, 64),
       rcStreamRead, 1},
      {"v2 frame",
       MakeTag(2, 0, TextFrame(2, "TT2", "Two") + Text("TP1") + Bytes{0xFF, 0xFF, 0xFF}),
       rcStreamRead, 1},
      {"unsynchronised v3 tag", Bytes{'I', 'D', '3', 3, 0, 0x80} + Huge + Unsync(TIT2) + Tune, rcOk,
       1},
      {"tag size, frame cut off", Bytes{'I', 'D', '3', 3, 0, 0} + Huge + TIT2 + Text("TPE1") + Huge,
       rcStreamRead, 1},
  };
  // The measurement itself must see a 16 MiB allocation, or it proves nothing.
  const long Control = testchild::PeakRiseKiB([] {
    std::vector<char> Block(16 << 20, 1);
    volatile char Sink = Block[Block.size() / 2];
    (void)Sink;
  });
  const bool Measured = Control >= 16 * 1024;
  if (!Measured)
    std::printf("peak memory cannot be measured here (%ld KiB seen); allocation not checked\n",
                Control);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S(C.File);
    TID3v2Tag Tag;
    EXPECT_EQ(Tag.ReadFromStream(S), C.Code);
    EXPECT_EQ(Tag.Frames.size(), C.FramesKept);
    // Reading must not allocate anything near the announced size.
    if (!Measured)
      continue;
    const long Rise = testchild::PeakRiseKiB([&] {
      TMemoryStream Again(C.File);
      TID3v2Tag Other;
      Other.ReadFromStream(Again);
    });
    EXPECT_LT(Rise, 8 * 1024);
  }
}

// A cut-off download: the header claims more than the file holds. The frames that are whole are
// read and kept; the frame the file ends in is a short read.
TEST(ID3v2TagRead, CutOffTagKeepsTheFramesBeforeTheCut) {
  for (const uint8_t Flags : {uint8_t{0}, uint8_t{0x80}}) {
    SCOPED_TRACE(Flags == 0 ? "plain" : "unsynchronised");
    const Bytes Body = TIT2 + TextFrame(3, "TPE1", "Band") + TextFrame(3, "TALB", "A long album");
    const Bytes Whole = MakeTag(3, Flags, Flags != 0 ? Unsync(Body) : Body, 500) + Audio(4000);
    const Bytes Cut(Whole.begin(), Whole.begin() + 10 + 16 + 15 + 14);
    TMemoryStream S(Cut);
    TID3v2Tag Tag;
    EXPECT_EQ(Tag.ReadFromStream(S), rcStreamRead);
    EXPECT_EQ(Tag.GetTitle(), u"Three");
    EXPECT_EQ(Tag.GetArtist(), u"Band");
    EXPECT_EQ(Tag.GetAlbum(), u"");
    EXPECT_TRUE(Tag.Exists);
    EXPECT_EQ(Tag.TagSize, 10 + 16 + 15 + 23 + 500);
  }
}

// Cut inside a frame identifier: the bytes left cannot start a frame, so they end the frame list
// like padding, and the read succeeds with the frames before them.
TEST(ID3v2TagRead, CutInsideAFrameIdentifierKeepsTheFramesBefore) {
  const char* IDs[5][3] = {
      {}, {}, {"TT2", "TP1", "TAL"}, {"TIT2", "TPE1", "TALB"}, {"TIT2", "TPE1", "TALB"}};
  for (const uint8_t Version : {uint8_t{2}, uint8_t{3}, uint8_t{4}}) {
    const Bytes Body =
        TextFrame(Version, IDs[Version][0], "Song") + TextFrame(Version, IDs[Version][1], "Band");
    const Bytes Whole =
        MakeTag(Version, 0, Body + TextFrame(Version, IDs[Version][2], "Record"), 100);
    for (std::size_t Left = 1; Left < (Version == 2 ? 3u : 4u); ++Left) {
      SCOPED_TRACE(std::to_string(Version) + ", " + std::to_string(Left) + " bytes left");
      TMemoryStream S(Bytes(Whole.begin(), Whole.begin() + 10 + Body.size() + Left));
      TID3v2Tag Tag;
      EXPECT_EQ(Tag.ReadFromStream(S), rcOk);
      EXPECT_EQ(Tag.Frames.size(), 2u);
      EXPECT_EQ(Tag.GetTitle(), u"Song");
      EXPECT_EQ(Tag.GetArtist(), u"Band");
      EXPECT_EQ(Tag.GetAlbum(), u"");
      EXPECT_TRUE(Tag.UsePadding);
    }
  }
}

// A frame ends inside its tag. One whose size reaches past the tag's end would take audio bytes
// into its text: it is a read error there, and the frames before it stay.
TEST(ID3v2TagRead, FrameRunningPastItsTagIsAReadError) {
  const Bytes Tail = Audio(3000, 5);
  struct Case {
    const char* Name;
    Bytes File;
  };
  // The artist frame claims 10 bytes more than its tag holds: its body runs into the audio.
  const auto Stretched = [](uint8_t Version, const std::string& ID) {
    const Bytes Body = Bytes{0} + Text("Band");
    Bytes F = Frame(Version, ID, Body);
    const std::size_t Last = Version == 2 ? 5 : 7;
    F[Last] = static_cast<uint8_t>(F[Last] + 10);
    return F;
  };
  const Case Cases[] = {
      {"v2", MakeTag(2, 0, TextFrame(2, "TT2", "Three") + Stretched(2, "TP1")) + Tail},
      {"v3", MakeTag(3, 0, TIT2 + Stretched(3, "TPE1")) + Tail},
      {"v4", MakeTag(4, 0, TextFrame(4, "TIT2", "Three") + Stretched(4, "TPE1")) + Tail},
      {"v4 into the footer",
       MakeTag(4, 0x10, TextFrame(4, "TIT2", "Three") + Stretched(4, "TPE1"))},
      {"unsynchronised v3", MakeTag(3, 0x80, Unsync(TIT2 + Stretched(3, "TPE1"))) + Tail},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S(C.File);
    TID3v2Tag Tag;
    EXPECT_EQ(Tag.ReadFromStream(S), rcStreamRead);
    ASSERT_EQ(Tag.Frames.size(), 1u);
    EXPECT_EQ(Tag.GetTitle(), u"Three");
    EXPECT_EQ(Tag.GetArtist(), u"");
  }
}

// Version-4 tags whose writer stored plain (not syncsafe) frame sizes, as other readers accept
// them: a syncsafe size that leads nowhere while the plain one leads to the next frame, padding
// or the tag's end. Right syncsafe sizes are never read as plain ones.
TEST(ID3v2TagRead, Version4PlainFrameSizes) {
  const auto Plain = [](const std::string& ID, const Bytes& Body) {
    const auto N = static_cast<uint32_t>(Body.size());
    return Text(ID) + Bytes{uint8_t(N >> 24), uint8_t(N >> 16), uint8_t(N >> 8), uint8_t(N), 0, 0} +
           Body;
  };
  // A picture-like body of 300 bytes: as a syncsafe size its plain 00 00 01 2C reads as 172.
  Bytes Picture = Bytes{0} + Text("image/png") + Bytes{0, 3, 0};
  for (std::size_t I = Picture.size(); I < 300; ++I)
    Picture.push_back(static_cast<uint8_t>(0x80 + I % 97));
  const Bytes Title = Bytes{0} + Text("Title");
  const Bytes Artist = Bytes{0} + Text("Artist");
  struct Case {
    const char* Name;
    Bytes Body;
    std::size_t Padding;
  };
  const Case Cases[] = {
      {"plain sizes, frame after", Plain("APIC", Picture) + Plain("TPE1", Artist), 0},
      {"plain sizes, padding after", Plain("TPE1", Artist) + Plain("APIC", Picture), 40},
      {"plain sizes, tag end after", Plain("TPE1", Artist) + Plain("APIC", Picture), 0},
      {"syncsafe sizes", Frame(4, "APIC", Picture) + Frame(4, "TPE1", Artist), 0},
      {"syncsafe sizes, padding after", Frame(4, "TPE1", Artist) + Frame(4, "APIC", Picture), 40},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S(MakeTag(4, 0, Plain("TIT2", Title) + C.Body, C.Padding) + Tune);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromStream(S), rcOk);
    ASSERT_EQ(Tag.Frames.size(), 3u);
    EXPECT_EQ(Tag.GetTitle(), u"Title");
    EXPECT_EQ(Tag.GetArtist(), u"Artist");
    const int Apic = Tag.Frames[1]->FrameID == "APIC" ? 1 : 2;
    EXPECT_EQ(Tag.Frames[static_cast<std::size_t>(Apic)]->Data, Picture);
    EXPECT_EQ(Tag.Padding, static_cast<int32_t>(C.Padding));
  }
}

TEST(ID3v2TagRead, SyncsafeIntegers) {
  struct SyncsafeCase {
    std::array<uint8_t, 4> Bytes;
    int32_t Value;
  };
  const SyncsafeCase Cases[] = {
      {{0, 0, 0, 0}, 0},
      {{0, 0, 2, 1}, 257},
      {{0x7F, 0x7F, 0x7F, 0x7F}, (1 << 28) - 1},
      {{1, 0, 0, 0}, 1 << 21},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(SyncsafeToInt(C.Bytes.data()), C.Value);
    EXPECT_EQ(IntToSyncsafe(C.Value), C.Bytes);
  }
  // Reading does not mask the top bits; writing keeps 28 bits only.
  const uint8_t Unmasked[4] = {0x80, 0, 0, 0x81};
  EXPECT_EQ(SyncsafeToInt(Unmasked), (1 << 28) | 0x81);
  EXPECT_EQ(IntToSyncsafe((1 << 28) + 5), (std::array<uint8_t, 4>{0, 0, 0, 5}));
}

class ID3v2TagFiles : public SilentErrors {};

TEST_F(ID3v2TagFiles, MissingFileAfterAGoodReadKeepsTheTexts) {
  TScratch Dir;
  testfiles::WriteAll(Dir / "a.mp3", MakeTag(3, 0, TIT2, 10) + Tune);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Dir / "a.mp3")), rcOk);
  EXPECT_EQ(Tag.ReadFromFile(Wide(Dir / "gone.mp3")), rcNoFile);
  EXPECT_EQ(Tag.GetTitle(), u"Three");
  EXPECT_EQ(Tag.FileName, Wide(Dir / "a.mp3"));
  EXPECT_EQ(Tag.Padding, 10);
}

// Only regular files are read: a folder or a device gives 1 without being opened, and the
// object keeps what it held.
TEST_F(ID3v2TagFiles, OnlyRegularFilesAreRead) {
  TScratch Dir;
  testfiles::WriteAll(Dir / "a.mp3", MakeTag(3, 0, TIT2) + Tune);
  ASSERT_TRUE(std::filesystem::create_directory(Dir / "folder.mp3"));
#ifdef _WIN32
  const std::string Devices[] = {"NUL", "CON", "\\\\.\\NUL"};
#else
  const std::string Devices[] = {"/dev/null", "/dev/zero"};
#endif
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Dir / "a.mp3")), rcOk);
  std::vector<std::string> Names = {Dir / "folder.mp3"};
  Names.insert(Names.end(), std::begin(Devices), std::end(Devices));
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(Tag.ReadFromFile(Wide(Name)), rcNoFile);
    EXPECT_EQ(Tag.WriteToFile(Wide(Name)), rcNoFile);
    EXPECT_EQ(Tag.GetTitle(), u"Three");
  }
}

// Opening a fifo would hang; neither a fifo nor a socket is taken for a song.
TEST_F(ID3v2TagFiles, FifosAndSocketsAreNotOpened) {
#ifndef _WIN32
  TScratch Dir;
  testfiles::WriteAll(Dir / "a.mp3", MakeTag(3, 0, TIT2) + Tune);
  ASSERT_EQ(::mkfifo((Dir / "fifo.mp3").c_str(), 0644), 0);
  const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string SocketName = Dir / "socket.mp3";
  ASSERT_LT(SocketName.size(), sizeof Address.sun_path);
  std::copy(SocketName.begin(), SocketName.end(), Address.sun_path);
  ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);

  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Dir / "a.mp3")), rcOk);
  for (const std::string& Name : {Dir / "fifo.mp3", SocketName}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(Tag.ReadFromFile(Wide(Name)), rcNoFile);
    EXPECT_EQ(Tag.WriteToFile(Wide(Name)), rcNoFile);
    EXPECT_EQ(Tag.GetTitle(), u"Three");
  }
  ::close(Socket);
#else
  GTEST_SKIP() << "fifos and Unix sockets are Linux file types";
#endif
}

} // namespace

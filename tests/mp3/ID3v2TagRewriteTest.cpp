// A rewrite keeps what the user had. Where a new file can take the song's place unnoticed it
// does, with the song's owner, group and mode; anywhere else (a folder that takes no new file, a
// song with two names, a song of another user) the song file itself is rewritten. Every such edit
// is read back by this library and by TagLib.
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/FaultInjection.h"
#include "support/ChildProcess.h"
#include "support/SongPlaces.h"
#include "support/SystemCallFilter.h"
#include "support/TagBytes.h"
#include "support/TagTestFixture.h"
#ifdef TAMBORIL_HAVE_TAGLIB
#include "tests/support/TagLibReader.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

using namespace tagbytes;
using testfiles::ReadAll;
using testfiles::Wide;
using testfiles::WriteAll;
#ifndef _WIN32
using namespace songplaces;
#endif

namespace {

Bytes RealAudio() {
  return ReadAll(std::string(TAMBORIL_TEST_DATA) + "/vbr_44100_stereo.mp3");
}

// Songs whose tag no longer fits once every text is set: frames that fill the tag, padding too
// small to keep, no tag at all.
std::vector<std::pair<const char*, Bytes>> Originals() {
  const Bytes Comment = Frame(3, "COMM", Text(std::string("\0eng\0A comment kept", 19)));
  return {
      {"version 2.3, frames to the end",
       MakeTag(3, 0, TextFrame(3, "TIT2", "Old") + TextFrame(3, "TPE1", "Old Band") + Comment) +
           RealAudio()},
      {"version 2.4, a little padding",
       MakeTag(4, 0, TextFrame(4, "TIT2", "Old") + TextFrame(4, "TALB", "Old Album"), 20) +
           RealAudio()},
      {"no tag, version 1 tag at the end", RealAudio() + Id3v1("Old")},
  };
}

// Every text changed; the title needs UTF-16.
uint8_t EditInFull(const std::string& Song) {
  TID3v2Tag Tag;
  Tag.ReadFromFile(Wide(Song));
  Tag.SetAlbum(u"Mar de Fondo");
  Tag.SetTitle(u"Canci\u00F3n del Faro \u2013 en vivo");
  Tag.SetArtist(u"Orquesta Imaginaria");
  Tag.SetYear(u"1999");
  return Tag.WriteToFile(Wide(Song));
}

// The edited song as both readers see it: empty when right, else what differs.
std::string ReadBackDiffers(const std::string& Song) {
  std::ostringstream Out;
  TID3v2Tag Tag;
  if (Tag.ReadFromFile(Wide(Song)) != rcOk || Tag.GetAlbum() != u"Mar de Fondo" ||
      Tag.GetTitle() != u"Canci\u00F3n del Faro \u2013 en vivo" ||
      Tag.GetArtist() != u"Orquesta Imaginaria" || Tag.GetYear() != u"1999")
    Out << "our reader differs; ";
#ifdef TAMBORIL_HAVE_TAGLIB
  const TTagLibTexts Peer = ReadWithTagLib(Song);
  if (!Peer.HasTag || Peer.Album != "Mar de Fondo" ||
      Peer.Title != "Canci\xC3\xB3n del Faro \xE2\x80\x93 en vivo" ||
      Peer.Artist != "Orquesta Imaginaria" || Peer.Year != "1999")
    Out << "TagLib reads \"" << Peer.Album << "\", \"" << Peer.Title << "\", \"" << Peer.Artist
        << "\", \"" << Peer.Year << "\"; ";
#endif
  return Out.str();
}

class ID3v2TagRewrite : public TagFileTest {
protected:
  void SetUp() override {
    TagFileTest::SetUp();
#ifndef _WIN32
    if (::geteuid() != 0)
      GTEST_SKIP() << "the songs are given to other users, which only root may do";
    ::chmod(Dir.Path().c_str(), 0755);
    ::chmod(Temp.c_str(), 0777);
#endif
  }
  void TearDown() override {
    platform::SetFaultHook(nullptr);
    TagFileTest::TearDown();
  }
  // The song as a rewrite by a new file beside it makes it.
  Bytes Expected(const Bytes& Original) {
    const std::string Plain = Dir / "plain.mp3";
    WriteAll(Plain, Original);
    EXPECT_EQ(EditInFull(Plain), rcOk);
    Bytes Result = ReadAll(Plain);
    std::filesystem::remove(Plain);
    return Result;
  }
};

// A song with a second name, edited by a writer who could give a new file anything (root, or
// anyone on Windows): both names show the edit, read back by both readers.
TEST_F(ID3v2TagRewrite, BothNamesShowTheEdit) {
  const std::string Song = Dir / "song.mp3";
  const std::string Second = Dir / "second name.mp3";
  for (const auto& [What, Original] : Originals()) {
    SCOPED_TRACE(What);
    const Bytes New = Expected(Original);
    WriteAll(Song, Original);
    std::error_code Error;
    std::filesystem::create_hard_link(Song, Second, Error);
    if (Error)
      GTEST_SKIP() << "no hard links here: " << Error.message();
    EXPECT_EQ(EditInFull(Song), rcOk);
    EXPECT_EQ(ReadAll(Song), New);
    EXPECT_EQ(ReadAll(Second), New) << "the names show other songs";
    EXPECT_EQ(ReadBackDiffers(Second), "");
    EXPECT_EQ(SongFolderNames(), (std::vector<std::string>{"second name.mp3", "song.mp3"}));
    EXPECT_TRUE(TempNames().empty());
    std::filesystem::remove(Second);
  }
}

// A normal user edits every text of a song a new file cannot replace: the song file itself gets
// the new tag, byte for byte what a rewrite beside it would have made, and keeps its owner,
// group, mode and every name; nothing is left behind. Before, the edit was dropped (read-only
// folder), the second name kept the old tag, or the song became the editor's.
TEST_F(ID3v2TagRewrite, SongsANewFileCannotReplaceAreRewrittenInPlace) {
#ifndef _WIN32
  for (const auto& [What, Original] : Originals()) {
    const Bytes New = Expected(Original);
    for (const auto& Place : PlacesANewFileCannotTake()) {
      SCOPED_TRACE(std::string(Place.Name) + ", " + What);
      const std::string Folder = Dir / "songs";
      const std::string Song = Prepare(Place, Folder, Original);
      const TFileFacts Before = Facts(Song);
      const std::vector<std::string> Names = NamesIn(Folder);

      const std::string Result = testchild::RunAsUser([&]() -> std::string {
        const uint8_t Code = EditInFull(Song);
        return Code == rcOk ? "" : "code " + std::to_string(Code);
      });
      if (Result.rfind("skip:", 0) == 0)
        GTEST_SKIP() << Result;
      EXPECT_EQ(Result, "");
      EXPECT_EQ(ReadAll(Song), New);
      const TFileFacts After = Facts(Song);
      EXPECT_EQ(After.Inode, Before.Inode) << "not the same file";
      EXPECT_EQ(After.Links, Before.Links);
      EXPECT_EQ(After.Owner, Before.Owner);
      EXPECT_EQ(After.Group, Before.Group);
      EXPECT_EQ(After.Mode, Before.Mode);
      if (Place.SecondName) {
        EXPECT_EQ(ReadAll(Folder + "/second name.mp3"), New) << "the names show other songs";
      }
      EXPECT_EQ(ReadBackDiffers(Song), "");
      EXPECT_EQ(NamesIn(Folder), Names);
      EXPECT_TRUE(TempNames().empty());
      Remove(Folder);
      if (HasFailure())
        return;
    }
  }
#else
  GTEST_SKIP() << "the songs belong to other users and the edits run as another user in a "
                  "forked child";
#endif
}

// The writer owns the song, whose group is a shared music group he belongs to: the new file
// beside the song takes that group and replaces the song.
TEST_F(ID3v2TagRewrite, NewFileKeepsAGroupTheWriterBelongsTo) {
#ifndef _WIN32
  const Bytes Original = Originals()[0].second;
  const Bytes New = Expected(Original);
  const std::string Folder = Dir / "mine";
  std::filesystem::create_directory(Folder);
  const std::string Song = Folder + "/song.mp3";
  WriteAll(Song, Original);
  Own(Song, testchild::Writer, testchild::MusicGroup, 0640);
  Own(Folder, testchild::Writer, testchild::WriterGroup, 0755);
  const TFileFacts Before = Facts(Song);
  const std::string Result = testchild::RunAsUser([&]() -> std::string {
    const uint8_t Code = EditInFull(Song);
    return Code == rcOk ? "" : "code " + std::to_string(Code);
  });
  if (Result.rfind("skip:", 0) == 0)
    GTEST_SKIP() << Result;
  EXPECT_EQ(Result, "");
  EXPECT_EQ(ReadAll(Song), New);
  const TFileFacts After = Facts(Song);
  EXPECT_NE(After.Inode, Before.Inode) << "the song was not replaced by a new file";
  EXPECT_EQ(After.Owner, testchild::Writer);
  EXPECT_EQ(After.Group, testchild::MusicGroup);
  EXPECT_EQ(After.Mode, 0640u);
  EXPECT_EQ(NamesIn(Folder), std::vector<std::string>{"song.mp3"});
#else
  GTEST_SKIP() << "Windows files have no owner and group bits";
#endif
}

// Set-user-ID, set-group-ID and sticky bits go over to the new file, unnamed or named.
TEST_F(ID3v2TagRewrite, NewFileKeepsSetIdAndStickyBits) {
#ifndef _WIN32
  const Bytes Original = Originals()[0].second;
  const Bytes New = Expected(Original);
  for (const bool Named : {false, true}) {
    SCOPED_TRACE(Named ? "named new file" : "unnamed new file");
    const std::string Song = Dir / "song.mp3";
    WriteAll(Song, Original);
    Own(Song, testchild::OtherUser, testchild::MusicGroup, 07755);
    const TFileFacts Before = Facts(Song);
    platform::SetFaultHook(
        Named ? +[](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpUnnamed; }
              : nullptr);
    EXPECT_EQ(EditInFull(Song), rcOk);
    platform::SetFaultHook(nullptr);
    EXPECT_EQ(ReadAll(Song), New);
    const TFileFacts After = Facts(Song);
    EXPECT_NE(After.Inode, Before.Inode) << "the song was not replaced by a new file";
    EXPECT_EQ(After.Mode, 07755u);
    EXPECT_EQ(After.Owner, testchild::OtherUser);
    EXPECT_EQ(After.Group, testchild::MusicGroup);
  }
#else
  GTEST_SKIP() << "Windows files have no set-ID or sticky bits";
#endif
}

// A song with extended attributes that a new file would not get (an access list that lets one
// more user read it, a user's own attribute, such as the address a browser notes on a download)
// is rewritten in place and keeps them.
TEST_F(ID3v2TagRewrite, AttributesANewFileWouldNotGetAreKept) {
#ifdef __linux__
  const Bytes Original = Originals()[0].second;
  const Bytes New = Expected(Original);
  // A version-2 access list: owner rw, user OtherUser r, group r, mask r, others r.
  const auto Entry = [](uint16_t Tag, uint16_t Perm, uint32_t Id) {
    return Bytes{uint8_t(Tag), uint8_t(Tag >> 8), uint8_t(Perm),     uint8_t(Perm >> 8),
                 uint8_t(Id),  uint8_t(Id >> 8),  uint8_t(Id >> 16), uint8_t(Id >> 24)};
  };
  const Bytes Acl = Bytes{2, 0, 0, 0} + Entry(0x01, 6, ~0u) + Entry(0x02, 4, testchild::OtherUser) +
                    Entry(0x04, 4, ~0u) + Entry(0x10, 4, ~0u) + Entry(0x20, 4, ~0u);
  const std::pair<const char*, Bytes> Attributes[] = {
      {"system.posix_acl_access", Acl},
      {"user.xdg.origin.url", Text("https://example.org/song.mp3")},
  };
  const std::string Song = Dir / "song.mp3";
  for (const auto& [Name, Value] : Attributes) {
    SCOPED_TRACE(Name);
    WriteAll(Song, Original);
    if (::setxattr(Song.c_str(), Name, Value.data(), Value.size(), 0) != 0)
      GTEST_SKIP() << "this file system keeps no " << Name << ": " << std::strerror(errno);
    const TFileFacts Before = Facts(Song);
    EXPECT_EQ(EditInFull(Song), rcOk);
    EXPECT_EQ(ReadAll(Song), New);
    EXPECT_EQ(Facts(Song).Inode, Before.Inode) << "the song was replaced by a new file";
    Bytes Now(Value.size() + 16);
    const ssize_t Size = ::getxattr(Song.c_str(), Name, Now.data(), Now.size());
    ASSERT_GE(Size, 0) << Name << " is gone";
    Now.resize(static_cast<std::size_t>(Size));
    EXPECT_EQ(Now, Value);
    std::filesystem::remove(Song);
  }
#else
  GTEST_SKIP() << "extended attributes are Linux's";
#endif
}

// A file system without unnamed files refuses them with its own error (a FAT stick: EOPNOTSUPP;
// old kernels: EISDIR or EINVAL): the rewrite goes through named files and leaves none behind.
TEST_F(ID3v2TagRewrite, FileSystemThatRefusesUnnamedFiles) {
#ifdef __linux__
  const Bytes Original = Originals()[0].second;
  const Bytes New = Expected(Original);
  const std::string Song = Dir / "song.mp3";
  for (const int Error : {EOPNOTSUPP, EISDIR, EINVAL}) {
    SCOPED_TRACE(Error);
    WriteAll(Song, Original);
    const std::string Result = testchild::Run([&]() -> std::string {
      if (!syscallfilter::RefuseUnnamedFiles(Error))
        return "skip: calls cannot be filtered here";
      const uint8_t Code = EditInFull(Song);
      return Code == rcOk ? "" : "code " + std::to_string(Code);
    });
    if (Result.rfind("skip:", 0) == 0)
      GTEST_SKIP() << Result;
    EXPECT_EQ(Result, "");
    EXPECT_EQ(ReadAll(Song), New);
    EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
    EXPECT_TRUE(TempNames().empty());
  }
#else
  GTEST_SKIP() << "unnamed files are made on Linux only";
#endif
}

#ifdef __linux__
// The calls the system saw while Edit ran in a child, one a line.
std::vector<std::string> WatchedCalls(const std::function<uint8_t()>& Edit) {
  const std::string Text = testchild::Run([&]() -> std::string {
    uint8_t Code = 0;
    const auto Calls = syscallfilter::RecordFileCalls([&] { Code = Edit(); });
    if (!Calls)
      return "skip: calls cannot be watched here";
    if (Code != rcOk)
      return "code " + std::to_string(Code);
    std::string Out;
    for (const auto& Call : *Calls)
      Out += Call + "\n";
    return Out;
  });
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);)
    Lines.push_back(Line);
  return Lines;
}

// Where the first line that starts with Prefix is, from From on; npos when none.
std::size_t Find(const std::vector<std::string>& Lines, const std::string& Prefix,
                 std::size_t From = 0) {
  for (std::size_t I = From; I < Lines.size(); ++I)
    if (Lines[I].rfind(Prefix, 0) == 0)
      return I;
  return std::string::npos;
}

// The same for a whole line.
std::size_t FindLine(const std::vector<std::string>& Lines, const std::string& Line,
                     std::size_t From = 0) {
  const auto At = std::find(Lines.begin() + static_cast<std::ptrdiff_t>(From), Lines.end(), Line);
  return At == Lines.end() ? std::string::npos : static_cast<std::size_t>(At - Lines.begin());
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string Out;
  for (const auto& Line : Lines)
    Out += "\n  " + Line;
  return Out;
}
#endif

// As the system sees it: the rewrite by a new file syncs that file, renames it over the song,
// then syncs the song's folder, so that a power cut leaves the old song or the new one. The
// rewrite of the song itself syncs the named copy of the song and the temporary folder before
// the song is touched, and removes the copy only after the song's sync.
TEST_F(ID3v2TagRewrite, SyncsAsTheSystemSeesThem) {
#ifdef __linux__
  const Bytes Original = Originals()[0].second;
  const std::string Folder = std::filesystem::canonical(Dir.Path()).string();
  const std::string Song = Folder + "/song.mp3";
  const std::string TempFolder = std::filesystem::canonical(Temp).string();

  WriteAll(Song, Original);
  const auto Replaced = WatchedCalls([&] { return EditInFull(Song); });
  if (!Replaced.empty() && Replaced[0].rfind("skip:", 0) == 0)
    GTEST_SKIP() << Replaced[0];
  const std::size_t Rename = Find(Replaced, "rename ");
  ASSERT_NE(Rename, std::string::npos) << Joined(Replaced);
  EXPECT_EQ(Replaced[Rename].substr(Replaced[Rename].rfind(' ') + 1), Song);
  EXPECT_NE(Find(Replaced, "sync " + Folder + "/"), std::string::npos);
  EXPECT_LT(Find(Replaced, "sync " + Folder + "/"), Rename) << "the new file is not synced";
  EXPECT_NE(FindLine(Replaced, "sync " + Folder, Rename), std::string::npos)
      << "the folder is not synced after the rename:" << Joined(Replaced);

  WriteAll(Song, Original);
  std::filesystem::create_hard_link(Song, Folder + "/second name.mp3");
  const auto InSong = WatchedCalls([&] { return EditInFull(Song); });
  const std::size_t CopySynced = Find(InSong, "sync " + TempFolder + "/");
  const std::size_t Named = Find(InSong, "link " + TempFolder + "/TagTemp.t");
  ASSERT_NE(Named, std::string::npos) << Joined(InSong);
  const std::string Copy = InSong[Named].substr(5);
  const std::size_t FolderSynced = FindLine(InSong, "sync " + TempFolder, Named + 1);
  const std::size_t SongSynced = FindLine(InSong, "sync " + Song);
  const std::size_t Removed = FindLine(InSong, "remove " + Copy);
  EXPECT_LT(CopySynced, Named) << "the copy is not synced before it is named:" << Joined(InSong);
  EXPECT_NE(FolderSynced, std::string::npos) << "the copy's name is not synced" << Joined(InSong);
  EXPECT_LT(FolderSynced, SongSynced) << Joined(InSong);
  EXPECT_LT(SongSynced, Removed) << "the copy is removed before the song is synced"
                                 << Joined(InSong);
  EXPECT_NE(Removed, std::string::npos) << Joined(InSong);
#else
  GTEST_SKIP() << "the calls are watched through Linux's seccomp";
#endif
}

} // namespace

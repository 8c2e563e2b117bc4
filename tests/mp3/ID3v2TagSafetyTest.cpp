// A write never damages a song: a failure at any step, a folder that refuses new files, a full
// disk or the process killed at any moment leaves the old file or the new one, byte for byte.
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/FaultInjection.h"
#include "platform/MemoryStream.h"
#include "support/ChildProcess.h"
#include "support/TagBytes.h"
#include "support/TagTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tagbytes;
using platform::TFaultPoint;
using testfiles::ReadAll;
using testfiles::Separator;
using testfiles::Wide;
using testfiles::WriteAll;

namespace {

// How a test edits the song: read it, change it, write it.
struct Edit {
  const char* Name;
  Bytes Original;
  std::u16string Title;
};

std::vector<Edit> Edits() {
  // More than one copy chunk of audio, so that the copy itself fails half way through.
  const Bytes Tune = Audio(2'500'000, 7);
  return {
      {"rewrite of a file without a tag", Tune + Id3v1("v1"), u"New"},
      {"in place", MakeTag(3, 0, TextFrame(3, "TIT2", "A rather long old title"), 300) + Tune,
       u"Short"},
      {"rewrite of a growing tag", MakeTag(4, 0, TextFrame(4, "TIT2", "Old")) + Tune,
       u"A title that no longer fits"},
      {"rewrite of an unsynchronised tag",
       MakeTag(3, 0x80, Unsync(TextFrame(3, "TIT2", "\xFF\xFF"))) + Tune, u"\u00FF\u00E0 more"},
  };
}

uint8_t ApplyEdit(const std::string& Song, const Edit& E) {
  TID3v2Tag Tag;
  Tag.ReadFromFile(Wide(Song));
  Tag.SetTitle(E.Title);
  return Tag.WriteToFile(Wide(Song));
}

struct Fault {
  TFaultPoint Point;
  int Countdown;
  bool Fired;
};
Fault Injected{};
// Where set, the system is made to look like one without unnamed files (a file system without
// O_TMPFILE), so that the named files of the fallback are tested too.
bool NoUnnamedFiles = false;

bool FailNth(TFaultPoint Point) {
  if (Point == TFaultPoint::fpUnnamed)
    return NoUnnamedFiles;
  if (Injected.Fired || Point != Injected.Point || --Injected.Countdown > 0)
    return false;
  Injected.Fired = true;
  return true;
}

class ID3v2TagSafety : public TagFileTest {
protected:
  std::string Song() const { return Dir / "song.mp3"; }
  void TearDown() override {
    platform::SetFaultHook(nullptr);
    NoUnnamedFiles = false;
    TagFileTest::TearDown();
  }
};

// Fails the n-th operation of each kind for n = 1, 2, ... until the write gets through; after
// every failure the song is byte-identical and no temporary file is left anywhere.
TEST_F(ID3v2TagSafety, FailureAtEveryStepLeavesTheSongUnchanged) {
  const std::pair<TFaultPoint, const char*> Points[] = {
      {TFaultPoint::fpOpen, "open"},   {TFaultPoint::fpCreate, "create"},
      {TFaultPoint::fpRead, "read"},   {TFaultPoint::fpWrite, "write"},
      {TFaultPoint::fpSeek, "seek"},   {TFaultPoint::fpTruncate, "truncate"},
      {TFaultPoint::fpFlush, "flush"}, {TFaultPoint::fpRename, "rename"},
  };
  for (const bool Named : {false, true})
    for (const auto& E : Edits()) {
      SCOPED_TRACE(E.Name);
      SCOPED_TRACE(Named ? "named temporary files" : "unnamed temporary files");
      NoUnnamedFiles = Named;
      WriteAll(Song(), E.Original);
      ASSERT_EQ(ApplyEdit(Song(), E), rcOk);
      const Bytes Expected = ReadAll(Song());
      for (const auto& [Point, PointName] : Points) {
        int Failures = 0;
        for (int N = 1; N < 100; ++N) {
          SCOPED_TRACE(testing::Message() << PointName << " #" << N);
          WriteAll(Song(), E.Original);
          TID3v2Tag Tag;
          Tag.ReadFromFile(Wide(Song()));
          Tag.SetTitle(E.Title);
          Injected = {Point, N, false};
          platform::SetFaultHook(FailNth);
          const uint8_t Code = Tag.WriteToFile(Wide(Song()));
          platform::SetFaultHook(nullptr);
          EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
          EXPECT_TRUE(TempNames().empty());
          if (!Injected.Fired) {
            EXPECT_EQ(Code, rcOk);
            EXPECT_EQ(ReadAll(Song()), Expected);
            break;
          }
          ++Failures;
          EXPECT_NE(Code, rcOk);
          EXPECT_EQ(ReadAll(Song()), E.Original);
          if (HasFailure())
            return;
        }
        // Every write opens, creates, reads, writes and seeks at least once.
        if (Point != TFaultPoint::fpTruncate && Point != TFaultPoint::fpFlush &&
            Point != TFaultPoint::fpRename) {
          EXPECT_GT(Failures, 0) << PointName;
        }
      }
    }
}

std::vector<TFaultPoint> Recorded;
bool Record(TFaultPoint Point) {
  Recorded.push_back(Point);
  return false;
}

// A rewrite makes its new file durable before the rename puts it in the song's place, and (on
// Linux) the folder after it, so that a power cut leaves the old song or the whole new one.
TEST_F(ID3v2TagSafety, RewriteSyncsTheNewFileBeforeItsRenameAndTheFolderAfter) {
  const Edit Grow = Edits()[2];
  WriteAll(Song(), Grow.Original);
  Recorded.clear();
  platform::SetFaultHook(Record);
  ASSERT_EQ(ApplyEdit(Song(), Grow), rcOk);
  platform::SetFaultHook(nullptr);
  const auto Rename = std::find(Recorded.begin(), Recorded.end(), TFaultPoint::fpRename);
  ASSERT_NE(Rename, Recorded.end());
  EXPECT_NE(std::find(Recorded.begin(), Rename, TFaultPoint::fpFlush), Rename)
      << "no flush of the new file before the rename";
  // Nothing is written after the flush but the rename itself.
  const auto LastFlush =
      std::find(std::make_reverse_iterator(Rename), Recorded.rend(), TFaultPoint::fpFlush).base();
  EXPECT_EQ(std::find(LastFlush, Rename, TFaultPoint::fpWrite), Rename);
#ifndef _WIN32
  EXPECT_NE(std::find(Rename, Recorded.end(), TFaultPoint::fpSyncFolder), Recorded.end())
      << "no sync of the folder after the rename";
#endif
}

// The song's folder cannot be synced after the rename: the edit is done (0), and the report says
// that a power cut may still bring back the old song, instead of nothing at all.
TEST_F(ID3v2TagSafety, FolderThatCannotBeSyncedIsReported) {
  const Edit Grow = Edits()[2];
  WriteAll(Song(), Grow.Original);
  ASSERT_EQ(ApplyEdit(Song(), Grow), rcOk);
  const Bytes Grown = ReadAll(Song());
  WriteAll(Song(), Grow.Original);
  Injected = {TFaultPoint::fpSyncFolder, 1, false};
  platform::SetFaultHook(FailNth);
  EXPECT_EQ(ApplyEdit(Song(), Grow), rcOk);
  platform::SetFaultHook(nullptr);
  EXPECT_EQ(ReadAll(Song()), Grown);
#ifndef _WIN32
  EXPECT_TRUE(Injected.Fired);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_NE(Reports[0].find("could not be synced"), std::string::npos) << Reports[0];
#endif
}

// The rename that would put the new file in the song's place fails: the song is untouched and
// nothing is left, which is code 8, not 3 (audio incomplete).
TEST_F(ID3v2TagSafety, FailedFinalRenameIsCodeEight) {
  const Edit Grow = Edits()[2];
  WriteAll(Song(), Grow.Original);
  Injected = {TFaultPoint::fpRename, 1, false};
  platform::SetFaultHook(FailNth);
  EXPECT_EQ(ApplyEdit(Song(), Grow), rcAudioCopy);
  platform::SetFaultHook(nullptr);
  EXPECT_TRUE(Injected.Fired);
  EXPECT_EQ(ReadAll(Song()), Grow.Original);
  EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
  EXPECT_TRUE(TempNames().empty());
}

// A stream that refuses writes once Limit bytes were written to it.
class TFailingStream : public TMemoryStream {
public:
  TFailingStream(std::vector<uint8_t> Content, std::size_t Limit)
      : TMemoryStream(std::move(Content)), Limit(Limit) {}
  std::size_t Write(const void* Buffer, std::size_t Count) override {
    if (Written + Count > Limit)
      throw EWriteError();
    Written += Count;
    return TMemoryStream::Write(Buffer, Count);
  }

private:
  std::size_t Limit;
  std::size_t Written = 0;
};

// The rewrite of a stream whose audio cannot be copied back (code 3): the temporary audio file,
// the only whole copy of the audio, is left in the temporary folder under its "TagTemp" name,
// also when it was made without a name.
TEST_F(ID3v2TagSafety, AudioThatCannotBeCopiedBackIsKept) {
  const Bytes Tune = Audio(100'000, 9);
  for (const bool Named : {false, true}) {
    SCOPED_TRACE(Named ? "named temporary files" : "unnamed temporary files");
    NoUnnamedFiles = Named;
    TFailingStream Song(MakeTag(3, 0, TextFrame(3, "TIT2", "Old")) + Tune, 1000);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromStream(Song), rcOk);
    Tag.SetTitle(u"A title that no longer fits");
    Injected = {TFaultPoint::fpOpen, 1000, false}; // none fires: the hook only hides O_TMPFILE
    platform::SetFaultHook(FailNth);
    EXPECT_EQ(Tag.WriteToStream(Song), rcReadFailed);
    platform::SetFaultHook(nullptr);
    // Its number depends on the names the tag's buffer took meanwhile.
    const auto Left = TempNames();
    ASSERT_EQ(Left.size(), 1u);
    EXPECT_EQ(Left[0].rfind("TagTemp.t", 0), 0u) << Left[0];
    EXPECT_EQ(ReadAll(Temp + Separator + Left[0]), Tune);
    EXPECT_EQ(Tag.KeptFileName, Wide(Temp + Separator + Left[0]));
    ASSERT_FALSE(Reports.empty());
    EXPECT_NE(Reports.back().find(Left[0]), std::string::npos) << Reports.back();
    std::filesystem::remove(Temp + Separator + Left[0]);
  }
}

// The audio's copy gets its name before the stream is touched: a copy that cannot be named ends
// the write with 8, the stream unchanged, never with 3 and no copy left.
TEST_F(ID3v2TagSafety, AudioCopyIsNamedBeforeTheStreamIsTouched) {
  const Bytes Original = MakeTag(3, 0, TextFrame(3, "TIT2", "Old")) + Audio(100'000, 9);
  for (int N = 1; N < 10; ++N) {
    SCOPED_TRACE(N);
    TFailingStream Song(Original, 1000);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromStream(Song), rcOk);
    Tag.SetTitle(u"A title that no longer fits");
    Injected = {TFaultPoint::fpCreate, N, false};
    platform::SetFaultHook(FailNth);
    const uint8_t Code = Tag.WriteToStream(Song);
    platform::SetFaultHook(nullptr);
    const auto Left = TempNames();
    if (Code == rcReadFailed) {
      ASSERT_EQ(Left.size(), 1u) << "code 3, and the audio is gone";
      std::filesystem::remove(Temp + Separator + Left[0]);
    } else {
      EXPECT_EQ(Song.Data(), Original) << "code " << int(Code);
      EXPECT_TRUE(Left.empty());
    }
    if (!Injected.Fired)
      break;
  }
}

// A folder that refuses new files: a rewrite of a writable song goes into the song itself, a
// write in place works as ever, and a song that may not be written either is refused with 4, the
// song unchanged. Root ignores folder permissions, so the check runs in a child that gives up
// root first.
TEST_F(ID3v2TagSafety, ReadOnlyFolder) {
#ifndef _WIN32
  const std::string Folder = Dir / "locked";
  std::filesystem::create_directory(Folder);
  const std::string Locked = Folder + "/song.mp3";
  const Edit Grow = Edits()[2];
  const Edit Shrink = Edits()[1];
  const std::string Other = Folder + "/other.mp3";
  const std::string Closed = Folder + "/closed.mp3";
  WriteAll(Locked, Grow.Original);
  ASSERT_EQ(ApplyEdit(Locked, Grow), rcOk);
  const Bytes Grown = ReadAll(Locked);
  WriteAll(Locked, Grow.Original);
  WriteAll(Other, Shrink.Original);
  WriteAll(Closed, Grow.Original);
  ::chmod(Locked.c_str(), 0666);
  ::chmod(Other.c_str(), 0666);
  ::chmod(Closed.c_str(), 0444);
  ::chmod(Folder.c_str(), 0555);
  ::chmod(Dir.Path().c_str(), 0755);
  ::chmod(Temp.c_str(), 0777);
  const std::string Result = testchild::Run([&]() -> std::string {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      return "skip: cannot give up root";
    if (::access(Folder.c_str(), W_OK) == 0)
      return "skip: the folder is still writable";
    if (ApplyEdit(Locked, Grow) != rcOk)
      return "rewrite failed";
    if (ApplyEdit(Other, Shrink) != rcOk)
      return "write in place failed";
    if (ApplyEdit(Closed, Grow) != rcWriteOpen)
      return "the write of a read-only song did not end with 4";
    return "";
  });
  if (Result.rfind("skip:", 0) == 0)
    GTEST_SKIP() << Result;
  EXPECT_EQ(Result, "");
  EXPECT_EQ(ReadAll(Locked), Grown);
  EXPECT_EQ(ReadAll(Closed), Grow.Original);
  EXPECT_TRUE(TempNames().empty());
  std::vector<std::string> Left;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    Left.push_back(Entry.path().filename().string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"closed.mp3", "other.mp3", "song.mp3"}));
#else
  GTEST_SKIP() << "a Windows folder has no write permission bit to take away (its read-only "
                  "attribute does not stop new files), and no child process to drop rights in";
#endif
}

// A full disk, made without privileges: a file size limit below the song's size makes the new
// file's writes fail the way a full disk does.
TEST_F(ID3v2TagSafety, FullDisk) {
#ifndef _WIN32
  const Edit Grow = Edits()[2];
  WriteAll(Song(), Grow.Original);
  const std::string Result = testchild::Run([&]() -> std::string {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t Limit = Grow.Original.size() / 2;
    const rlimit Small{Limit, Limit};
    if (::setrlimit(RLIMIT_FSIZE, &Small) != 0)
      return "setrlimit failed";
    if (ApplyEdit(Song(), Grow) != rcAudioCopy)
      return "the write did not end with 8";
    return "";
  });
  EXPECT_EQ(Result, "");
  EXPECT_EQ(ReadAll(Song()), Grow.Original);
  EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
  EXPECT_TRUE(TempNames().empty());
#else
  GTEST_SKIP() << "a full disk is made with RLIMIT_FSIZE in a forked child, which Windows has not";
#endif
}

// A child rewrites the song in a loop, alternating a rewrite (long title, no padding) and a write
// in place (short title); the parent kills it at random moments. After every kill the song is the
// complete file before the write in progress or the complete file after it, and no temporary
// file is left: leftovers would pile up and slow every later write's search for a free name.
TEST_F(ID3v2TagSafety, KilledAtAnyMomentLeavesOldOrNewFile) {
#ifndef _WIN32
  struct Shared {
    std::atomic<long> Started;
  };
  auto* Progress = static_cast<Shared*>(
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Progress, MAP_FAILED);
  const std::u16string Long(200, u'L');
  const auto Step = [&](long I) {
    TID3v2Tag Tag;
    Tag.ReadFromFile(Wide(Song()));
    Tag.SetTitle(I % 2 == 0 ? Long : u"s");
    Tag.UsePadding = I % 2 != 0;
    return Tag.WriteToFile(Wide(Song()));
  };
  const Bytes Tune = Audio(3'000'000, 3);
  const Bytes Originals[] = {
      MakeTag(3, 0, TextFrame(3, "TIT2", "orig") + TextFrame(3, "TPE1", "Band"), 100) + Tune,
      MakeTag(4, 0, TextFrame(4, "TIT2", "orig") + TextFrame(4, "TPE1", "Band"), 100) + Tune,
  };
  // The files the loop goes through: the original, then A (rewritten), B (in place), A, B, ...
  std::vector<Bytes> States[2];
  for (int V = 0; V < 2; ++V) {
    WriteAll(Song(), Originals[V]);
    States[V].push_back(Originals[V]);
    for (long I = 0; I < 2; ++I) {
      ASSERT_EQ(Step(I), rcOk);
      States[V].push_back(ReadAll(Song()));
    }
    ASSERT_NE(States[V][1], States[V][2]);
    ASSERT_EQ(States[V][1].size(), States[V][2].size());
  }

  std::mt19937 Random(12345);
  long Deepest = 0;
  int NamedLeftovers = 0;
  for (int Trial = 0; Trial < 100; ++Trial) {
    const int V = Trial % 2;
    WriteAll(Song(), Originals[V]);
    Progress->Started.store(0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      for (long I = 0;; ++I) {
        Progress->Started.store(I);
        if (Step(I) != rcOk)
          ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(Random() % 60000));
    ::kill(Child, SIGKILL);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "the child stopped by itself: " << Status;
    const long S = Progress->Started.load();
    Deepest = std::max(Deepest, S);
    const auto State = [&](long K) { return K == 0 ? 0 : (K % 2 == 1 ? 1 : 2); };
    const Bytes Now = ReadAll(Song());
    EXPECT_TRUE(Now == States[V][State(S)] || Now == States[V][State(S + 1)])
        << "trial " << Trial << ", write " << S << ": the song is neither the old nor the new file";
    // Nothing of a killed write is left: its buffers and its new file have no name while they
    // are written. Only a kill between the new file's naming and the rename (two system calls)
    // can leave it, then whole, and never looking like a song.
    for (const auto& Name : SongFolderNames()) {
      if (Name == "song.mp3")
        continue;
      EXPECT_EQ(Name.rfind(".song.mp3.tamboril-tmp-", 0), 0u) << Name;
      EXPECT_EQ(ReadAll(Dir / Name), States[V][State(S + 1)])
          << "trial " << Trial << ": a new file was left half written: " << Name;
      ++NamedLeftovers;
      std::filesystem::remove(Dir / Name);
    }
    EXPECT_EQ(TempNames(), std::vector<std::string>{}) << "trial " << Trial;
    for (const auto& Name : TempNames())
      std::filesystem::remove(Temp + "/" + Name);
    if (HasFailure())
      break;
  }
  ::munmap(Progress, sizeof(Shared));
  // The kills must have landed in later writes too, or the test proved little.
  EXPECT_GE(Deepest, 2);
  EXPECT_LE(NamedLeftovers, 3);
  std::printf("deepest write reached: %ld; whole new files left: %d\n", Deepest, NamedLeftovers);
#else
  GTEST_SKIP() << "the writer is a forked child killed with SIGKILL; Windows has no fork";
#endif
}

// A rewrite streams the audio: rewriting a 300 MB song must not take more than a few MB.
TEST_F(ID3v2TagSafety, RewriteOfALargeSongUsesLittleMemory) {
  constexpr std::uintmax_t Large = 300UL * 1024 * 1024;
  WriteAll(Song(), MakeTag(3, 0, TextFrame(3, "TIT2", "Old")) + Audio(4096));
  std::filesystem::resize_file(Song(), Large); // sparse: cheap to make
  const long Rise = testchild::PeakRiseKiB([&] {
    TID3v2Tag Tag;
    Tag.ReadFromFile(Wide(Song()));
    Tag.SetTitle(u"A new title that does not fit");
    if (Tag.WriteToFile(Wide(Song())) != rcOk)
      std::abort();
  });
  if (Rise < 0)
    GTEST_SKIP() << "peak memory cannot be measured here";
  EXPECT_LT(Rise, 32 * 1024);
  EXPECT_EQ(std::filesystem::file_size(Song()), Large + 26); // the title grew by 26; no padding
}

} // namespace

// The rewrite of a song that no new file can replace goes into the song file itself, after a
// whole copy of the song is safe in the temporary folder. A failure or a kill at any step leaves
// the old song, the new one, or the old one whole in that copy, whose name the result says.
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/FaultInjection.h"
#include "platform/Text.h"
#include "support/ChildProcess.h"
#include "support/SongPlaces.h"
#include "support/TagBytes.h"
#include "support/TagTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tagbytes;
using platform::TFaultPoint;
using testfiles::ReadAll;
using testfiles::Wide;
using testfiles::WriteAll;

namespace {

#ifndef _WIN32

using namespace songplaces;

// More than one copy chunk of audio, so that the copies themselves fail half way through.
const Bytes& Original() {
  static const Bytes Song =
      MakeTag(3, 0, TextFrame(3, "TIT2", "Old") + TextFrame(3, "TPE1", "Old Band")) +
      Audio(2'500'000, 5) + Id3v1("v1");
  return Song;
}

TID3v2Tag& Edited(TID3v2Tag& Tag, const std::string& Song, bool Long = true) {
  Tag.ReadFromFile(Wide(Song));
  Tag.SetTitle(Long ? u"A title that no longer fits the old tag" : u"s");
  Tag.SetAlbum(u"Mar de Fondo");
  Tag.UsePadding = false; // always a rewrite
  return Tag;
}

struct TFault {
  TFaultPoint Point;
  int Countdown;
  bool Fired;
};
TFault Injected{};

bool FailNth(TFaultPoint Point) {
  if (Point == TFaultPoint::fpUnnamed || Injected.Fired || Point != Injected.Point ||
      --Injected.Countdown > 0)
    return false;
  Injected.Fired = true;
  return true;
}

long StepsLeft = 0;
// Kills the writer right before its n-th file operation.
bool KillAtStep(TFaultPoint Point) {
  if (Point != TFaultPoint::fpUnnamed && --StepsLeft == 0)
    ::kill(::getpid(), SIGKILL);
  return false;
}

#endif

class ID3v2TagInSongSafety : public TagFileTest {
protected:
  void SetUp() override {
    TagFileTest::SetUp();
#ifndef _WIN32
    if (::geteuid() != 0)
      GTEST_SKIP() << "the songs are given to other users, which only root may do";
    ::chmod(Dir.Path().c_str(), 0755);
    ::chmod(Temp.c_str(), 0777);
    const std::string Plain = Dir / "plain.mp3";
    WriteAll(Plain, Original());
    TID3v2Tag Tag;
    ASSERT_EQ(Edited(Tag, Plain).WriteToFile(Wide(Plain)), rcOk);
    New = ReadAll(Plain);
    std::filesystem::remove(Plain);
#endif
  }
  void TearDown() override {
    platform::SetFaultHook(nullptr);
    TagFileTest::TearDown();
  }

#ifndef _WIN32
  // After a write that failed or was killed: the song is the old one or the new one, or a whole
  // copy of the old one is in the temporary folder. Empty when so, else what is wrong. Removes
  // the copies; Torn counts the songs that needed one.
  std::string NothingLost(const std::string& Song, int& Torn) {
    const Bytes Now = ReadAll(Song);
    std::string Wrong;
    const auto Left = TempNames();
    for (const auto& Name : Left) {
      if (ReadAll(Temp + "/" + Name) != Original())
        Wrong += "a file left in the temporary folder is no copy of the song: " + Name + "; ";
      std::filesystem::remove(Temp + "/" + Name);
    }
    if (Now != Original() && Now != New) {
      ++Torn;
      if (Left.empty())
        Wrong += "the song is neither old nor new, and no copy is left; ";
    }
    return Wrong;
  }
#endif

  Bytes New;
};

// Fails the n-th operation of each kind for n = 1, 2, ... until the write gets through, as a
// normal user, in each place. Code 3 or 7: the song may be incomplete, and the copy named in
// KeptFileName and in the error report holds the old song whole. Any other code: the song is
// unchanged and nothing is left.
TEST_F(ID3v2TagInSongSafety, FailureAtEveryStep) {
#ifndef _WIN32
  const std::pair<TFaultPoint, const char*> Points[] = {
      {TFaultPoint::fpOpen, "open"},
      {TFaultPoint::fpCreate, "create"},
      {TFaultPoint::fpRead, "read"},
      {TFaultPoint::fpWrite, "write"},
      {TFaultPoint::fpSeek, "seek"},
      {TFaultPoint::fpTruncate, "truncate"},
      {TFaultPoint::fpFlush, "flush"},
      {TFaultPoint::fpRename, "rename"},
      {TFaultPoint::fpSyncFolder, "sync folder"},
  };
  for (const auto& Place : PlacesANewFileCannotTake()) {
    SCOPED_TRACE(Place.Name);
    const std::string Folder = Dir / "songs";
    const std::string Song = Prepare(Place, Folder, Original());
    const auto Names = NamesIn(Folder);
    const std::string Result = testchild::RunAsUser([&]() -> std::string {
      int Kept = 0;
      for (const auto& [Point, PointName] : Points) {
        for (int N = 1; N < 100; ++N) {
          const std::string Where = std::string(PointName) + " #" + std::to_string(N) + ": ";
          WriteAll(Song, Original());
          Reports.clear();
          TID3v2Tag Tag;
          Edited(Tag, Song);
          Injected = {Point, N, false};
          platform::SetFaultHook(FailNth);
          const uint8_t Code = Tag.WriteToFile(Wide(Song));
          platform::SetFaultHook(nullptr);
          if (NamesIn(Folder) != Names)
            return Where + "the song's folder changed";
          if (!Injected.Fired) {
            if (Code != rcOk || ReadAll(Song) != New || !TempNames().empty())
              return Where + "the write did not get through whole";
            break;
          }
          if (Code == rcOk)
            return Where + "a failure reported as success";
          if (Tag.KeptFileName.empty()) {
            if (ReadAll(Song) != Original() || !TempNames().empty())
              return Where + "code " + std::to_string(Code) +
                     ", the song changed or a file is left";
            continue;
          }
          ++Kept;
          const std::string Copy = platform::WideToSystem(Tag.KeptFileName);
          if (Code != rcStreamWrite && Code != rcReadFailed)
            return Where + "a copy is kept with code " + std::to_string(Code);
          if (ReadAll(Copy) != Original())
            return Where + "the kept copy is not the old song";
          if (Reports.empty() || Reports.back().find(Copy) == std::string::npos)
            return Where + "the report does not name the copy";
          std::filesystem::remove(Copy);
          if (!TempNames().empty())
            return Where + "more than the copy is left";
        }
      }
      // The song itself was written to, and failed, at some steps.
      return Kept > 0 ? "" : "no failure fell into the write of the song";
    });
    if (Result.rfind("skip:", 0) == 0)
      GTEST_SKIP() << Result;
    EXPECT_EQ(Result, "");
    Remove(Folder);
  }
#else
  GTEST_SKIP() << "the edits run as another user in a forked child";
#endif
}

// The writer, a normal user, is killed right before each of its file operations in turn: nothing
// is lost, and whatever is left in the temporary folder is a whole copy of the old song.
TEST_F(ID3v2TagInSongSafety, KilledAtEveryStep) {
#ifndef _WIN32
  for (const auto& Place : PlacesANewFileCannotTake()) {
    SCOPED_TRACE(Place.Name);
    const std::string Folder = Dir / "songs";
    const std::string Song = Prepare(Place, Folder, Original());
    const auto Names = NamesIn(Folder);
    int Torn = 0;
    bool Finished = false;
    for (long Step = 1; Step < 500 && !Finished; ++Step) {
      SCOPED_TRACE(Step);
      WriteAll(Song, Original());
      const std::string Result = testchild::RunAsUser([&]() -> std::string {
        StepsLeft = Step;
        platform::SetFaultHook(KillAtStep);
        TID3v2Tag Tag;
        const uint8_t Code = Edited(Tag, Song).WriteToFile(Wide(Song));
        return Code == rcOk ? "finished" : "code " + std::to_string(Code);
      });
      if (Result.rfind("skip:", 0) == 0)
        GTEST_SKIP() << Result;
      Finished = Result == "finished";
      if (Finished) {
        EXPECT_EQ(ReadAll(Song), New);
        EXPECT_TRUE(TempNames().empty());
      } else {
        EXPECT_EQ(Result.rfind("child died", 0), 0u) << Result;
        EXPECT_EQ(NothingLost(Song, Torn), "");
      }
      EXPECT_EQ(NamesIn(Folder), Names);
      if (HasFailure())
        return;
    }
    EXPECT_TRUE(Finished);
    EXPECT_GT(Torn, 0) << "no kill fell into the write of the song";
    Remove(Folder);
  }
#else
  GTEST_SKIP() << "the writer is a forked child killed with SIGKILL; Windows has no fork";
#endif
}

// A normal user rewrites the song in a loop, long and short title in turn, and is killed at
// random moments, also inside the system's calls: after every kill the song is the file before
// the write in progress or after it, or the first is whole in the temporary folder.
TEST_F(ID3v2TagInSongSafety, KilledAtRandomMoments) {
#ifndef _WIN32
  auto* Started = static_cast<std::atomic<long>*>(::mmap(nullptr, sizeof(std::atomic<long>),
                                                         PROT_READ | PROT_WRITE,
                                                         MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Started, MAP_FAILED);
  std::mt19937 Random(4321);
  for (const auto& Place : PlacesANewFileCannotTake()) {
    SCOPED_TRACE(Place.Name);
    const std::string Folder = Dir / "songs";
    const std::string Song = Prepare(Place, Folder, Original());
    const auto Names = NamesIn(Folder);
    // The songs the loop goes through: the original, then long, short, long, ...
    std::vector<Bytes> States{Original()};
    for (const bool Long : {true, false}) {
      TID3v2Tag Tag;
      ASSERT_EQ(Edited(Tag, Song, Long).WriteToFile(Wide(Song)), rcOk);
      States.push_back(ReadAll(Song));
    }
    const auto State = [&](long K) -> const Bytes& { return States[K == 0 ? 0 : 2 - K % 2]; };
    int Torn = 0;
    for (int Trial = 0; Trial < 30; ++Trial) {
      WriteAll(Song, Original());
      Started->store(0);
      const pid_t Child = ::fork();
      ASSERT_GE(Child, 0);
      if (Child == 0) {
        if (!testchild::BecomeUser())
          ::_exit(2);
        for (long I = 0;; ++I) {
          Started->store(I);
          TID3v2Tag Tag;
          if (Edited(Tag, Song, I % 2 == 0).WriteToFile(Wide(Song)) != rcOk)
            ::_exit(3);
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(Random() % 80000));
      ::kill(Child, SIGKILL);
      int Status = 0;
      ::waitpid(Child, &Status, 0);
      ASSERT_TRUE(WIFSIGNALED(Status)) << "the writer stopped by itself: " << Status;
      const long S = Started->load();
      const Bytes Now = ReadAll(Song);
      const auto Left = TempNames();
      for (const auto& Name : Left) {
        EXPECT_EQ(ReadAll(Temp + "/" + Name), State(S)) << "trial " << Trial << ": " << Name;
        std::filesystem::remove(Temp + "/" + Name);
      }
      if (Now != State(S) && Now != State(S + 1)) {
        ++Torn;
        EXPECT_FALSE(Left.empty())
            << "trial " << Trial << ", write " << S << ": the song is lost, and no copy is left";
      }
      EXPECT_EQ(NamesIn(Folder), Names);
      if (HasFailure())
        break;
    }
    std::printf("%s: songs caught half written (a copy left): %d of 30\n", Place.Name, Torn);
    Remove(Folder);
  }
  ::munmap(Started, sizeof(std::atomic<long>));
#else
  GTEST_SKIP() << "the writer is a forked child killed with SIGKILL; Windows has no fork";
#endif
}

} // namespace

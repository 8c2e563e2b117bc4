#include "functions/SongReads.h"

#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/Text.h"
#include "platform/Threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using TReports = std::vector<std::pair<std::string, std::string>>;

// The mark that shows whether a tag read began anew: a read that gets as far as the file's bytes
// first clears the tag, which sets TagSize to zero or to the size it measures.
constexpr int32_t UntouchedTagSize = -1;

// One song as a worker read it.
struct TSongRead {
  TSongFacts Facts;
  uint8_t MpegResult = rcOk;
  bool TagReadAnew = false; // the tag object no longer holds the song before
  TReports ReadReports;     // reported while reading the tag
  TReports TextReports;     // reported while taking its texts
  std::exception_ptr Failure;
};

void Repeat(const TReports& Reports) {
  for (const auto& [Caption, Text] : Reports)
    ReportError(Caption, Text);
}

// The four texts of Tag; what the library reports meanwhile goes to Reports.
void TakeTexts(const TID3v2Tag& Tag, TSongFacts& Facts, TReports& Reports) {
  TErrorReporter Previous =
      SetThreadErrorReporter([&Reports](const std::string& Caption, const std::string& Text) {
        Reports.emplace_back(Caption, Text);
      });
  Facts.Album = Tag.GetAlbum();
  Facts.Title = Tag.GetTitle();
  Facts.Artist = Tag.GetArtist();
  Facts.Year = Tag.GetYear();
  SetThreadErrorReporter(std::move(Previous));
}

// The workers and what they hand over. Each worker takes the next song by one shared counter and
// reads it with its own reader and tag; the library objects are never shared.
class TPool {
public:
  TPool(const std::vector<std::string>& Songs, const TID3v2Tag& Model, unsigned Count)
      : Songs(Songs), Slots(Songs.size()), AutoCorrect(Model.AutoCorrectCodepage),
        CodePage(Model.CodePage) {
    Workers.reserve(Count);
    try {
      for (unsigned i = 0; i < Count; ++i)
        Workers.emplace_back([this] {
          platform::YieldToOtherThreads();
          TReader Reader(*this);
          while (ReadNext(Reader))
            ;
        });
    } catch (...) {
      Finish();
      throw;
    }
  }
  ~TPool() { Finish(); }
  // Lets the workers end after the song each is reading.
  void Stop() { Finish(); }
  TPool(const TPool&) = delete;
  TPool& operator=(const TPool&) = delete;

  // Song Index once read. Until it is, the calling thread reads songs nobody has taken yet: the
  // window thread would otherwise sleep and wake for nearly every song while the cores are
  // busy, and wait for a core each time it wakes. With none left it waits; Wait runs every
  // Tick meanwhile and after each song it read.
  std::unique_ptr<TSongRead> Take(std::size_t Index, std::chrono::milliseconds Tick,
                                  const std::function<void()>& Wait) {
    std::unique_lock Lock(Mutex);
    while (Slots[Index] == nullptr) {
      Lock.unlock();
      if (!Caller)
        Caller = std::make_unique<TReader>(*this);
      const bool Helped = ReadNext(*Caller);
      if (Wait)
        Wait();
      Lock.lock();
      if (!Helped && Slots[Index] == nullptr)
        Done.wait_for(Lock, Tick, [&] { return Slots[Index] != nullptr; });
    }
    return std::move(Slots[Index]);
  }

private:
  struct TReader {
    explicit TReader(const TPool& Pool) {
      Tag.CodePage = Pool.CodePage;
      Tag.SetAutoCorrectCodepage(Pool.AutoCorrect);
    }
    TMpegInfo Info;
    TID3v2Tag Tag;
  };

  // Reads the next song nobody has taken; false when none is left.
  bool ReadNext(TReader& Reader) {
    const std::size_t Index = Next.fetch_add(1);
    if (Index >= Songs.size() || Stopping.load())
      return false;
    auto Song = std::make_unique<TSongRead>();
    try {
      ReadOne(Songs[Index], Reader.Info, Reader.Tag, *Song);
    } catch (...) {
      Song->Failure = std::current_exception();
    }
    {
      const std::lock_guard Lock(Mutex);
      Slots[Index] = std::move(Song);
    }
    Done.notify_all();
    return true;
  }

  static void ReadOne(const std::string& Name, TMpegInfo& Info, TID3v2Tag& Tag, TSongRead& Song) {
    const std::u16string Wide = platform::SystemToWide(Name);
    // A failed scan may leave the song before's length in the reader.
    Song.MpegResult = Info.LoadFromFile(Wide);
    if (Song.MpegResult == rcOk)
      Song.Facts.Duration = Info.Duration;

    Tag.TagSize = UntouchedTagSize;
    TErrorReporter Previous =
        SetThreadErrorReporter([&Song](const std::string& Caption, const std::string& Text) {
          Song.ReadReports.emplace_back(Caption, Text);
        });
    const uint8_t TagResult = Tag.ReadFromFile(Wide);
    SetThreadErrorReporter(std::move(Previous));
    Song.TagReadAnew = Tag.TagSize != UntouchedTagSize;
    // A failed read may leave the song before's frames, or a part of this song's.
    if (TagResult == rcOk)
      TakeTexts(Tag, Song.Facts, Song.TextReports);
  }

  void Finish() {
    Stopping.store(true);
    for (std::thread& Worker : Workers)
      if (Worker.joinable())
        Worker.join();
    Workers.clear();
  }

  const std::vector<std::string>& Songs;
  std::vector<std::unique_ptr<TSongRead>> Slots; // filled by the workers, emptied by Take
  const bool AutoCorrect;
  const TCodePage CodePage;
  std::atomic<std::size_t> Next{0};
  std::atomic<bool> Stopping{false};
  std::mutex Mutex;
  std::condition_variable Done;
  std::vector<std::thread> Workers;
  std::unique_ptr<TReader> Caller; // the calling thread's, made when it first helps
};

// Brings MpegInfo and Tag to the state reading Songs[0..Last] in order gives them. Only the tail
// that still shapes them is read again: everything from the last song whose scan succeeded (it
// sets every field of the reader), and from the last song whose tag read began anew.
void ReadTailAgain(const std::vector<std::string>& Songs, std::size_t Last, std::size_t MpegFrom,
                   std::size_t TagFrom, TMpegInfo& MpegInfo, TID3v2Tag& Tag) {
  // Their reports were repeated in order already.
  TErrorReporter Previous = SetThreadErrorReporter([](const std::string&, const std::string&) {});
  for (std::size_t i = std::min(MpegFrom, TagFrom); i <= Last; ++i) {
    const std::u16string Wide = platform::SystemToWide(Songs[i]);
    if (i >= MpegFrom)
      MpegInfo.LoadFromFile(Wide);
    if (i >= TagFrom)
      Tag.ReadFromFile(Wide);
  }
  SetThreadErrorReporter(std::move(Previous));
}

} // namespace

TSongReads::TSongReads(unsigned Threads) : Threads(Threads != 0 ? Threads : DefaultThreads()) {}

unsigned TSongReads::DefaultThreads() {
  return DefaultThreads(std::thread::hardware_concurrency());
}

unsigned TSongReads::DefaultThreads(unsigned Cores) {
  // The reads wait on the disk or the network far more than they compute: with several requests
  // in flight the drive or the server orders them and the latencies overlap, so the pool is
  // larger than the number of cores: on a machine of 2 cores, 8 threads filled the table of a
  // cold folder of 20,000 songs about six times as fast as one song after another. More than 16
  // would only cost memory.
  return std::clamp(2 * std::max(1u, Cores), 8u, 16u);
}

void TSongReads::Read(const std::vector<std::string>& Songs, TMpegInfo& MpegInfo, TID3v2Tag& Tag,
                      const TOnSong& OnSong, const TOnProgress& OnProgress) const {
  const std::size_t Total = Songs.size();
  if (Total == 0)
    return;
  TPool Pool(Songs, Tag, static_cast<unsigned>(std::min<std::size_t>(Threads, Total)));

  std::size_t MpegFrom = 0;
  std::size_t TagFrom = 0;
  std::size_t Handed = 0; // songs handed to OnSong
  std::size_t Taken = 0;  // songs whose facts were taken: the objects must hold the last one

  auto LastProgress = std::chrono::steady_clock::now();
  const auto Progress = [&] {
    LastProgress = std::chrono::steady_clock::now();
    if (OnProgress)
      OnProgress(Handed, Total);
  };
  const auto ProgressDue = [&] {
    if (std::chrono::steady_clock::now() - LastProgress >= ProgressTick)
      Progress();
  };
  try {
    Progress();
    for (std::size_t i = 0; i < Total; ++i) {
      const std::unique_ptr<TSongRead> Song = Pool.Take(i, ProgressTick, ProgressDue);
      if (Song->Failure)
        std::rethrow_exception(Song->Failure);
      Taken = i + 1;
      if (Song->MpegResult == rcOk)
        MpegFrom = i;
      if (Song->TagReadAnew)
        TagFrom = i;
      Repeat(Song->ReadReports);
      Repeat(Song->TextReports);
      OnSong(i, Song->Facts);
      Handed = i + 1;
      if (std::chrono::steady_clock::now() - LastProgress >= ProgressTick && Handed < Total)
        Progress();
    }
  } catch (...) {
    Pool.Stop();
    if (Taken > 0)
      ReadTailAgain(Songs, Taken - 1, MpegFrom, TagFrom, MpegInfo, Tag);
    throw;
  }
  ReadTailAgain(Songs, Total - 1, MpegFrom, TagFrom, MpegInfo, Tag);
}

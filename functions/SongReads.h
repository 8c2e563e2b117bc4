#pragma once
// TSongReads: the length and the tag texts of every song of a list, read on a small pool of
// threads and handed back in the list's order. Each song's facts are its own: a song that cannot
// be read never shows what the song before it held.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TMpegInfo;
class TID3v2Tag;

// What the song table and the playlist show of one song: its length and its tag's texts as the
// library gives them, each reader converting them for its own use.
struct TSongFacts {
  // No MPEG stream was found: the length is unknown (the playlist's "#EXTINF:-1").
  static constexpr int32_t UnknownDuration = -1;
  int32_t Duration = UnknownDuration;
  std::u16string Album;
  std::u16string Title;
  std::u16string Artist;
  std::u16string Year;
};

class TSongReads {
public:
  using TOnSong = std::function<void(std::size_t Index, const TSongFacts& Song)>;
  using TOnProgress = std::function<void(std::size_t Done, std::size_t Total)>;

  // Threads 0: DefaultThreads().
  explicit TSongReads(unsigned Threads = 0);

  // Reads every song on the pool and calls OnSong for each, in the list's order, on the calling
  // thread. A song without an MPEG stream (a missing, empty or unreadable file, or other bytes)
  // gets UnknownDuration; a song whose tag is not read whole gets empty texts, as one without a
  // tag does. Tag lends its code page settings to the workers. OnProgress (songs handed over so
  // far, all songs) runs on the calling thread at the start and then every ProgressTick at most,
  // also while a slow song holds the list up. The library's error reports of each song are
  // repeated on the calling thread, in order, before its OnSong.
  // Afterwards MpegInfo and Tag hold the last song handed over, as if they had read the list
  // themselves. An exception of OnSong or OnProgress stops the pool and passes through.
  void Read(const std::vector<std::string>& Songs, TMpegInfo& MpegInfo, TID3v2Tag& Tag,
            const TOnSong& OnSong, const TOnProgress& OnProgress = {}) const;

  // The pool's size when none is given, for this machine and for one of Cores cores.
  static unsigned DefaultThreads();
  static unsigned DefaultThreads(unsigned Cores);

  std::chrono::milliseconds ProgressTick{50};

private:
  unsigned Threads;
};

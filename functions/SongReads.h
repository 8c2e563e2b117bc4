#pragma once
// TSongReads: the length and the tag texts of every song of a list, read on a small pool of
// threads and handed back in the list's order, exactly as one MPEG reader and one tag object
// reading the songs one after another would give them.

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
  int32_t Duration = 0;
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
  // thread. A read that leaves the reader or the tag as it was (a missing or unreadable file, no
  // MPEG stream) gives what the song before it gave, and before the first song what MpegInfo and
  // Tag held. Tag lends its code page settings to the workers. OnProgress (songs handed over so
  // far, all songs) runs on the calling thread at the start and then every ProgressTick at most,
  // also while a slow song holds the list up. The library's error reports of each song are
  // repeated on the calling thread, in order, before its OnSong.
  // Afterwards MpegInfo and Tag hold the last song handed over, as if they had read the list
  // themselves. An exception of OnSong or OnProgress stops the pool and passes through.
  void Read(const std::vector<std::string>& Songs, TMpegInfo& MpegInfo, TID3v2Tag& Tag,
            const TOnSong& OnSong, const TOnProgress& OnProgress = {}) const;

  // The pool's size when none is given.
  static unsigned DefaultThreads();

  std::chrono::milliseconds ProgressTick{50};

private:
  unsigned Threads;
};

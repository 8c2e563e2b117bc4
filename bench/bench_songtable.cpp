// bench_songtable: how fast the song table reads a folder, side by side with TagLib and with the
// floor of just opening each file, plus the memory of a big tag rewrite and the time of in-place
// tag writes. One run; every figure is a ratio of measures taken in that run.
//
// usage: bench_songtable [--folder DIR] [--files N] [--rounds R] [--writes W] [--big-mb MB]
//                        [--picture-files P] [--picture-kb KB]
//   DIR    work folder (default ./bench-corpus); the corpora are made there once and reused
//   N      songs in the corpus (2000); R rounds of each read measure, the median counts (3)
//   W      files for the in-place write measure (200); MB size of the rewritten big song (300)
//   P      songs of the picture folder (300), each with a picture of KB kilobytes (1024)
#include "BenchCorpus.h"
#include "BenchTiming.h"
#include "TagLibYardstick.h"

#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using bench::TSongSums;

namespace {

struct TOptions {
  std::string Folder = "bench-corpus";
  int Files = 2000;
  int Rounds = 3;
  int Writes = 200;
  int BigMb = 300;
  int PictureFiles = 300;
  int PictureKb = 1024;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions O;
  for (int I = 1; I + 1 < argc; I += 2) {
    const std::string Key = argv[I];
    const char* Value = argv[I + 1];
    if (Key == "--folder")
      O.Folder = Value;
    else if (Key == "--files")
      O.Files = std::atoi(Value);
    else if (Key == "--rounds")
      O.Rounds = std::max(1, std::atoi(Value));
    else if (Key == "--writes")
      O.Writes = std::atoi(Value);
    else if (Key == "--big-mb")
      O.BigMb = std::atoi(Value);
    else if (Key == "--picture-files")
      O.PictureFiles = std::atoi(Value);
    else if (Key == "--picture-kb")
      O.PictureKb = std::atoi(Value);
  }
  return O;
}

// The song table's read of one file: the length and the four text columns.
TSongSums OurReadSong(TMpegInfo& Info, TID3v2Tag& Tag, const std::string& Path) {
  const std::u16string Name = platform::Utf8ToUtf16(Path);
  Info.LoadFromFile(Name);
  Tag.ReadFromFile(Name);
  TSongSums Sums;
  Sums.Seconds = Info.Duration;
  Sums.Text = static_cast<int64_t>(Tag.GetTitle().size() + Tag.GetArtist().size() +
                                   Tag.GetAlbum().size() + Tag.GetYear().size());
  return Sums;
}

int64_t FloorRead(const std::string& Path) {
  static std::vector<char> Buffer(64 * 1024);
  const int F = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (F < 0)
    return 0;
  const ssize_t N = ::read(F, Buffer.data(), Buffer.size());
  ::close(F);
  return N;
}

void WarmCache(const std::vector<std::string>& Paths) {
  std::vector<char> Buffer(1 << 20);
  for (const std::string& P : Paths) {
    const int F = ::open(P.c_str(), O_RDONLY | O_CLOEXEC);
    while (F >= 0 && ::read(F, Buffer.data(), Buffer.size()) > 0) {
    }
    if (F >= 0)
      ::close(F);
  }
}

long PeakRssKb() {
  rusage Usage{};
  ::getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

struct TChildResult {
  long PeakKb = -1;
  double Seconds = 0;
  int Result = -1;
};

// Runs Work in a child process and reports the child's peak resident memory. The parent forks
// before it has read anything, so its own few megabytes are the floor of that figure.
TChildResult InChild(const std::function<int()>& Work) {
  int Pipe[2];
  if (::pipe(Pipe) != 0)
    return {};
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    TChildResult R;
    R.Seconds = Seconds([&] { R.Result = Work(); });
    R.PeakKb = PeakRssKb();
    const ssize_t Ignored = ::write(Pipe[1], &R, sizeof R);
    (void)Ignored;
    ::_exit(0);
  }
  ::close(Pipe[1]);
  TChildResult R;
  if (Child < 0 || ::read(Pipe[0], &R, sizeof R) != static_cast<ssize_t>(sizeof R))
    R = {};
  ::close(Pipe[0]);
  if (Child > 0)
    ::waitpid(Child, nullptr, 0);
  return R;
}

void BigRewrite(const TOptions& O) {
  const fs::path Dir = fs::path(O.Folder) / "big";
  fs::create_directories(Dir);
  const std::string Big = (Dir / "big-song.mp3").string();
  const auto Total = int64_t{O.BigMb} << 20;
  std::printf("big tag rewrite: %d MB song, tag without padding, title grows by 4000 chars\n",
              O.BigMb);
  bench::MakeBigSong(Big, Total);
  const long ParentKb = PeakRssKb();
  const auto SizeBefore = fs::file_size(Big);

  const TChildResult Ours = InChild([&] {
    TID3v2Tag Tag;
    const std::u16string Name = platform::Utf8ToUtf16(Big);
    if (Tag.ReadFromFile(Name) != rcOk)
      return -1;
    Tag.SetTitle(Tag.GetTitle() + std::u16string(4000, u'x'));
    return static_cast<int>(Tag.WriteToFile(Name));
  });
  const auto SizeAfter = fs::file_size(Big);
  TMpegInfo Info;
  Info.LoadFromFile(platform::Utf8ToUtf16(Big));
  std::printf("  ours:   result %d, %.2f s, peak RSS %.1f MB (parent at fork %.1f MB), "
              "size %ju -> %ju, audio %d s\n",
              Ours.Result, Ours.Seconds, Ours.PeakKb / 1024.0, ParentKb / 1024.0,
              static_cast<uintmax_t>(SizeBefore), static_cast<uintmax_t>(SizeAfter), Info.Duration);
  if (bench::HaveTagLib()) {
    bench::MakeBigSong(Big, Total);
    const TChildResult Theirs = InChild([&] {
      return bench::TagLibSetTitle(Big, "Song number 3 " + std::string(4000, 'x')) ? 0 : 1;
    });
    std::printf("  TagLib: result %d, %.2f s, peak RSS %.1f MB\n", Theirs.Result, Theirs.Seconds,
                Theirs.PeakKb / 1024.0);
  }
  std::printf("  target: our peak RSS < 32 MB: %s\n", Ours.PeakKb < 32 * 1024 ? "met" : "MISSED");
  fs::remove(Big);
}

// The songs of Folder/Name, made first when there are not Files of them.
std::vector<std::string> Corpus(const TOptions& O, const char* Name, int Files,
                                std::size_t PictureBytes) {
  const fs::path Dir = fs::path(O.Folder) / Name;
  std::vector<std::string> Paths;
  if (fs::is_directory(Dir))
    for (const auto& Entry : fs::directory_iterator(Dir))
      Paths.push_back(Entry.path().string());
  if (static_cast<int>(Paths.size()) != Files) {
    fs::remove_all(Dir);
    const double Took =
        Seconds([&] { Paths = bench::MakeCorpus(Dir.string(), Files, 100 * 1024, PictureBytes); });
    std::printf("corpus: %d songs made in %.1f s\n", Files, Took);
  }
  std::sort(Paths.begin(), Paths.end());
  uintmax_t Bytes = 0;
  for (const std::string& P : Paths)
    Bytes += fs::file_size(P);
  std::printf("corpus: %zu songs, %.1f MB, in %s\n", Paths.size(), Bytes / 1048576.0,
              Dir.string().c_str());
  return Paths;
}

struct TTargets {
  double OverTagLib; // at least this many times TagLib's files per second
  double OverFloor;  // at most this many times the floor's time
};

void SongTableReads(const TOptions& O, const std::vector<std::string>& Paths,
                    const TTargets& Target) {
  WarmCache(Paths);
  const bool TagLib = bench::HaveTagLib();
  std::vector<double> Ours, Theirs, Floor, ScanOnly, TagOnly;
  TSongSums OurSums, TheirSums;
  int64_t FloorBytes = 0;
  for (int Round = 0; Round < O.Rounds; ++Round) {
    OurSums = TheirSums = {};
    FloorBytes = 0;
    TMpegInfo Info;
    TID3v2Tag Tag;
    Ours.push_back(Seconds([&] {
      for (const std::string& P : Paths) {
        const TSongSums S = OurReadSong(Info, Tag, P);
        OurSums.Seconds += S.Seconds;
        OurSums.Text += S.Text;
      }
    }));
    if (TagLib)
      Theirs.push_back(Seconds([&] {
        for (const std::string& P : Paths) {
          const TSongSums S = bench::TagLibReadSong(P);
          TheirSums.Seconds += S.Seconds;
          TheirSums.Text += S.Text;
        }
      }));
    Floor.push_back(Seconds([&] {
      for (const std::string& P : Paths)
        FloorBytes += FloorRead(P);
    }));
    // Where our time goes: the two halves of the song-table read.
    ScanOnly.push_back(Seconds([&] {
      for (const std::string& P : Paths)
        Info.LoadFromFile(platform::Utf8ToUtf16(P));
    }));
    TagOnly.push_back(Seconds([&] {
      for (const std::string& P : Paths)
        Tag.ReadFromFile(platform::Utf8ToUtf16(P));
    }));
  }
  const double N = static_cast<double>(Paths.size());
  const double OurRate = N / Median(Ours);
  const double FloorRate = N / Median(Floor);
  std::printf("song-table read, warm cache, median of %d rounds:\n", O.Rounds);
  std::printf("  ours   (TMpegInfo + TID3v2Tag + 4 texts): %9.0f files/s  (%lld s, %lld chars)\n",
              OurRate, static_cast<long long>(OurSums.Seconds),
              static_cast<long long>(OurSums.Text));
  if (TagLib) {
    const double TheirRate = N / Median(Theirs);
    std::printf("  TagLib (MPEG::File, length + 4 texts):    %9.0f files/s  (%lld s, %lld chars)\n",
                TheirRate, static_cast<long long>(TheirSums.Seconds),
                static_cast<long long>(TheirSums.Text));
    std::printf("  ours / TagLib files per second: %.2fx (target >= %gx: %s)\n",
                OurRate / TheirRate, Target.OverTagLib,
                OurRate >= Target.OverTagLib * TheirRate ? "met" : "MISSED");
  } else {
    std::printf("  TagLib: not built in (pkg-config taglib not found), yardstick skipped\n");
  }
  std::printf("  floor  (open, read 64 KiB, close):        %9.0f files/s  (%lld bytes)\n",
              FloorRate, static_cast<long long>(FloorBytes));
  std::printf("  ours / floor time: %.2fx (target <= %gx: %s)\n", FloorRate / OurRate,
              Target.OverFloor, FloorRate <= Target.OverFloor * OurRate ? "met" : "MISSED");
  std::printf("  parts: TMpegInfo::LoadFromFile alone %.0f files/s, TID3v2Tag::ReadFromFile alone "
              "%.0f files/s\n",
              N / Median(ScanOnly), N / Median(TagOnly));
}

void InPlaceWrites(const TOptions& O, const std::vector<std::string>& Paths) {
  const int Count = std::min<int>(O.Writes, static_cast<int>(Paths.size()));
  if (Count <= 0)
    return;
  auto CopyTo = [&](const char* Name) {
    const fs::path Dir = fs::path(O.Folder) / Name;
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    std::vector<std::string> Copies;
    for (int I = 0; I < Count; ++I) {
      Copies.push_back((Dir / fs::path(Paths[static_cast<std::size_t>(I)]).filename()).string());
      fs::copy_file(Paths[static_cast<std::size_t>(I)], Copies.back());
    }
    WarmCache(Copies);
    return Copies;
  };
  auto SameSizes = [&](const std::vector<std::string>& Copies) {
    int Same = 0;
    for (int I = 0; I < Count; ++I)
      Same += fs::file_size(Copies[static_cast<std::size_t>(I)]) ==
              fs::file_size(Paths[static_cast<std::size_t>(I)]);
    return Same;
  };

  const auto Mine = CopyTo("writes-ours");
  int OurFailures = 0;
  TID3v2Tag Tag;
  const double OurTime = Seconds([&] {
    for (const std::string& P : Mine) {
      const std::u16string Name = platform::Utf8ToUtf16(P);
      OurFailures += Tag.ReadFromFile(Name) != rcOk;
      Tag.SetTitle(u"A changed title");
      OurFailures += Tag.WriteToFile(Name) != rcOk;
    }
  });
  std::printf("in-place title change of %d songs (read, set, write):\n", Count);
  std::printf("  ours:   %.3f ms per song, %d failures, %d of %d kept their size\n",
              1000 * OurTime / Count, OurFailures, SameSizes(Mine), Count);
  if (bench::HaveTagLib()) {
    const auto Theirs = CopyTo("writes-taglib");
    int TheirFailures = 0;
    const double TheirTime = Seconds([&] {
      for (const std::string& P : Theirs)
        TheirFailures += !bench::TagLibSetTitle(P, "A changed title");
    });
    std::printf("  TagLib: %.3f ms per song, %d failures, %d of %d kept their size\n",
                1000 * TheirTime / Count, TheirFailures, SameSizes(Theirs), Count);
    std::printf("  ours / TagLib time: %.2fx\n", OurTime / TheirTime);
    fs::remove_all(fs::path(O.Folder) / "writes-taglib");
  }
  fs::remove_all(fs::path(O.Folder) / "writes-ours");
}

} // namespace

int main(int argc, char** argv) {
  const TOptions O = ParseOptions(argc, argv);
  try {
    fs::create_directories(O.Folder);
    // First, while this process is still small: the child's peak memory is then its own.
    if (O.BigMb > 0)
      BigRewrite(O);
    const auto Paths = Corpus(O, "songs", O.Files, 0);
    SongTableReads(O, Paths, {2, 1.5});
    if (O.PictureFiles > 0) {
      // Songs as bought or ripped today: a cover picture of about a megabyte in every tag.
      const auto Pictures =
          Corpus(O, "pictures", O.PictureFiles, static_cast<std::size_t>(O.PictureKb) * 1024);
      SongTableReads(O, Pictures, {3, 2});
    }
    InPlaceWrites(O, Paths);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "bench_songtable: %s\n", E.what());
    return 1;
  }
  return 0;
}

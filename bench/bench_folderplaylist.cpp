// The folder playlist's cost, as ratios measured side by side in one run:
//  tree:     the songs of a tree of 200 folders x 50 songs (discovery with sub-folders and the
//            reads) against the same songs in one folder (hard links to the same files), warm,
//            and cold with the page cache dropped before each measure (as root; skipped with a
//            message otherwise);
//  playlist: the command line's playlist of 20,000 songs (the path the window's Save takes too)
//            against the reads of the same songs alone.
// bench_folderplaylist [--folder DIR] [--only tree|playlist] [--rounds R]

#include "BenchCorpus.h"
#include "BenchTiming.h"

#include "functions/PlaylistJob.h"
#include "functions/SongDiscovery.h"
#include "functions/SongReads.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "settings/SettingsData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int Folders = 200;
constexpr int SongsPerFolder = 50;
constexpr int PlaylistSongs = 20000;

// Finds the songs and reads them all, as a fill or a playlist does; returns the number read.
std::size_t FindAndRead(const std::string& Folder, bool SubFolders) {
  const std::vector<std::string> Songs = FindSongs(Folder, SubFolders).Songs();
  TMpegInfo Info;
  TID3v2Tag Tag;
  std::size_t Read = 0;
  TSongReads().Read(Songs, Info, Tag, [&](std::size_t, const TSongFacts&) { ++Read; });
  return Read;
}

// The tree, and the same files as hard links in one folder; made once and kept.
void MakeTree(const fs::path& Root, const std::vector<std::string>& Songs) {
  const fs::path Tree = Root / "tree";
  const fs::path Flat = Root / "flat";
  if (fs::exists(Flat / "song-09999.mp3"))
    return;
  fs::remove_all(Tree);
  fs::remove_all(Flat);
  fs::create_directories(Flat);
  for (int i = 0; i < Folders * SongsPerFolder; ++i) {
    char Name[64];
    std::snprintf(Name, sizeof Name, "Artist %03d/Album %d", i / SongsPerFolder / 10,
                  i / SongsPerFolder % 10);
    fs::create_directories(Tree / Name);
    const fs::path Song = fs::path(Songs[static_cast<std::size_t>(i)]);
    fs::create_hard_link(Song, Tree / Name / Song.filename());
    fs::create_hard_link(Song, Flat / Song.filename());
  }
}

void TreeAgainstFolder(const fs::path& Root, int Rounds) {
  const std::vector<std::string> Songs =
      bench::CorpusIn((Root / "songs").string(), Folders * SongsPerFolder, 8 * 1024);
  MakeTree(Root, Songs);
  const std::string Tree = (Root / "tree").string();
  const std::string Flat = (Root / "flat").string();
  std::printf("tree of %d folders x %d songs against the same %d songs in one folder\n", Folders,
              SongsPerFolder, Folders * SongsPerFolder);

  bench::WarmCache(Songs);
  std::vector<double> TreeTimes, FlatTimes;
  std::size_t TreeRead = 0, FlatRead = 0;
  for (int r = 0; r < Rounds; ++r) {
    TreeTimes.push_back(Seconds([&] { TreeRead = FindAndRead(Tree, true); }));
    FlatTimes.push_back(Seconds([&] { FlatRead = FindAndRead(Flat, false); }));
  }
  std::printf("  warm: tree %.3f s, one folder %.3f s, ratio %.2f (songs %zu / %zu)\n",
              Median(TreeTimes), Median(FlatTimes), Median(TreeTimes) / Median(FlatTimes), TreeRead,
              FlatRead);

  if (!bench::DropCaches()) {
    std::printf("  cold: SKIPPED, cannot write /proc/sys/vm/drop_caches (needs root)\n");
    return;
  }
  TreeTimes.clear();
  FlatTimes.clear();
  for (int r = 0; r < Rounds; ++r) {
    bench::DropCaches();
    TreeTimes.push_back(Seconds([&] { TreeRead = FindAndRead(Tree, true); }));
    bench::DropCaches();
    FlatTimes.push_back(Seconds([&] { FlatRead = FindAndRead(Flat, false); }));
  }
  std::printf("  cold: tree %.3f s, one folder %.3f s, ratio %.2f\n", Median(TreeTimes),
              Median(FlatTimes), Median(TreeTimes) / Median(FlatTimes));
}

void PlaylistAgainstReads(const fs::path& Root, int Rounds) {
  const std::string Folder = (Root / "playlist").string();
  const std::vector<std::string> Songs = bench::CorpusIn(Folder, PlaylistSongs, 8 * 1024);
  const fs::path Program = Root / "program";
  fs::create_directories(Program);
  const TSettingsData Settings(Program.u16string() + u"/");
  TPlaylistRequest Request;
  Request.Folder = Folder;
  Request.Title = "bench";
  Request.Destination = Program.string();
  Request.Replace = true;
  const auto Quiet = [](const std::string&) {};

  bench::WarmCache(Songs);
  std::vector<double> Job, Reads;
  for (int r = 0; r < Rounds; ++r) {
    Job.push_back(Seconds([&] {
      if (RunPlaylistJob(Request, Settings, Quiet, Quiet) != 0)
        std::printf("  the playlist failed\n");
    }));
    Reads.push_back(Seconds([&] { FindAndRead(Folder, false); }));
  }
  std::printf("command line's playlist of %d songs (warm) against the reads alone:\n"
              "  playlist %.3f s, reads %.3f s, ratio %.2f\n",
              PlaylistSongs, Median(Job), Median(Reads), Median(Job) / Median(Reads));
}

} // namespace

int main(int argc, char** argv) {
  std::string Folder = (fs::temp_directory_path() / "tamboril-bench-folderplaylist").string();
  std::string Only;
  int Rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string Key = argv[i];
    if (Key == "--folder")
      Folder = argv[i + 1];
    else if (Key == "--only")
      Only = argv[i + 1];
    else if (Key == "--rounds")
      Rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  if (Only.empty() || Only == "tree")
    TreeAgainstFolder(Folder, Rounds);
  if (Only.empty() || Only == "playlist")
    PlaylistAgainstReads(Folder, Rounds);
  return 0;
}

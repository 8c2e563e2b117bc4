#include "functions/PlaylistWriter.h"

#include "functions/SongReads.h"

void CreateEmptyPlaylistFile(const std::string& FileName, TTextFile& File) {
  File.Assign(FileName);
  File.Rewrite();
  File.Close();
}

void WritePlaylistLines(TTextFile& File, const std::vector<std::string>& Songs, TMpegInfo& MpegInfo,
                        TID3v2Tag& Tag, const std::vector<std::string>* PathLines) {
  if (PathLines != nullptr && PathLines->size() < Songs.size())
    throw EInOutError("Fewer path lines than songs");
  File.WriteLine("#EXTM3U");
  std::string Line;
  // The songs are read on a pool of threads; their lines come in the list's order.
  TSongReads().Read(Songs, MpegInfo, Tag, [&](std::size_t i, const TSongFacts& Song) {
    Line = "#EXTINF:";
    Line += std::to_string(Song.Duration);
    Line += ',';
    Line += Song.Title;
    File.WriteLine(Line);
    File.WriteLine(PathLines != nullptr ? (*PathLines)[i] : Songs[i]);
  });
  File.Close();
}

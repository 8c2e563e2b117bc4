#include "functions/PlaylistWriter.h"

#include "functions/RelativePaths.h"
#include "functions/SongReads.h"
#include "platform/Text.h"

namespace {

// A title on one line: a line break would start a line that players read as another song.
std::u16string OneLineTitle(std::u16string Title) {
  for (char16_t& C : Title)
    if (C < 0x20 || (C >= 0x7F && C <= 0x9F))
      C = u' ';
  return Title;
}

} // namespace

bool CanBePathLine(const std::string& Path) {
  return Path.find_first_of("\r\n") == std::string::npos;
}

std::string PathLine(const std::string& Path) {
  // A line that begins with "#" is a comment to players.
  if (!Path.empty() && Path.front() == '#')
    return NativePathStyle() == TPathStyle::psWindows ? ".\\" + Path : "./" + Path;
  return Path;
}

void CreateEmptyPlaylistFile(const std::string& FileName, TTextFile& File) {
  File.Assign(FileName);
  File.Rewrite();
  File.Close();
}

std::size_t WritePlaylistLines(TTextFile& File, const std::vector<std::string>& Songs,
                               TMpegInfo& MpegInfo, TID3v2Tag& Tag,
                               const std::vector<std::string>* PathLines) {
  if (PathLines != nullptr && PathLines->size() < Songs.size())
    throw EInOutError("Fewer path lines than songs");
  File.WriteLine("#EXTM3U");
  std::string Line;
  std::size_t LeftOut = 0;
  // The songs are read on a pool of threads; their lines come in the list's order. A song whose
  // path cannot be one line is read all the same, so the songs after it read as before.
  TSongReads().Read(Songs, MpegInfo, Tag, [&](std::size_t i, const TSongFacts& Song) {
    const std::string& Path = PathLines != nullptr ? (*PathLines)[i] : Songs[i];
    if (!CanBePathLine(Path)) {
      ++LeftOut;
      return;
    }
    Line = "#EXTINF:";
    static_assert(TSongFacts::UnknownDuration == -1, "the format's own \"length unknown\"");
    Line += std::to_string(Song.Duration);
    Line += ',';
    Line += platform::WideToSystem(OneLineTitle(Song.Title));
    File.WriteLine(Line);
    File.WriteLine(PathLine(Path));
  });
  File.Close();
  return LeftOut;
}

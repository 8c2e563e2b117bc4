#include "functions/PlaylistWriter.h"

#include "mp3/Mp3Metadata.h"
#include "platform/Text.h"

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
  for (std::size_t i = 0; i < Songs.size(); ++i) {
    const std::u16string Song = platform::SystemToWide(Songs[i]);
    MpegInfo.LoadFromFile(Song);
    Tag.ReadFromFile(Song);
    Line = "#EXTINF:";
    Line += std::to_string(MpegInfo.Duration);
    Line += ',';
    Line += platform::WideToSystem(Tag.GetTitle());
    File.WriteLine(Line);
    File.WriteLine(PathLines != nullptr ? (*PathLines)[i] : Songs[i]);
  }
  File.Close();
}

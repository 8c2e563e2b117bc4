/*
 * Reads a song's album, title, artist and year through TagLib as UTF-8, to check written tags with
 * a second reader. A file TagLib cannot open, or one without a nonempty ID3v2 tag, gives empty
 * texts with HasTag false.
 */
#include "tests/support/TagLibReader.h"

#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

TTagLibTexts ReadWithTagLib(const std::filesystem::path& Song) {
  TTagLibTexts Texts;
  TagLib::MPEG::File File(Song.c_str(), false);
  TagLib::ID3v2::Tag* Tag = File.isValid() ? File.ID3v2Tag(false) : nullptr;
  if (Tag == nullptr || Tag->isEmpty())
    return Texts;
  const auto Frame = [Tag](const char* Id) {
    const TagLib::ID3v2::FrameList& List = Tag->frameListMap()[Id];
    // Only the first frame with an id counts, and an absent id gives an empty string.
    return List.isEmpty() ? std::string() : List.front()->toString().to8Bit(true);
  };
  Texts.HasTag = true;
  Texts.Album = Frame("TALB");
  Texts.Title = Frame("TIT2");
  Texts.Artist = Frame("TPE1");
  // TagLib shows a version 2.3 year (TYER) as a recording time (TDRC).
  Texts.Year = Frame("TDRC").empty() ? Frame("TYER") : Frame("TDRC");
  return Texts;
}

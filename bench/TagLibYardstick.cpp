/*
 * Reads and retitles songs through TagLib when built with it; otherwise stubs with the same
 * signatures report failure.
 */
#include "TagLibYardstick.h"

#ifdef TAMBORIL_HAVE_TAGLIB
#include <audioproperties.h>
#include <id3v2tag.h>
#include <mpegfile.h>

#include <string>
#endif

namespace bench {

#ifdef TAMBORIL_HAVE_TAGLIB

bool HaveTagLib() {
  return true;
}

TSongSums TagLibReadSong(const std::string& Path) {
  // Opens the file with audio properties read at Average accuracy.
  TagLib::MPEG::File File(Path.c_str(), true, TagLib::AudioProperties::Average);
  TSongSums Sums;
  if (File.audioProperties())
    Sums.Seconds = File.audioProperties()->lengthInSeconds();
  if (TagLib::ID3v2::Tag* Tag = File.ID3v2Tag()) {
    // A missing year reads as 0 and still counts one character.
    Sums.Text = static_cast<int64_t>(Tag->title().size() + Tag->artist().size() +
                                     Tag->album().size() + std::to_string(Tag->year()).size());
  }
  return Sums;
}

bool TagLibSetTitle(const std::string& Path, const std::string& Title) {
  TagLib::MPEG::File File(Path.c_str(), false);
  // Passing true creates an ID3v2 tag when the file has none.
  TagLib::ID3v2::Tag* Tag = File.ID3v2Tag(true);
  // Anything but major version 3 is saved as v2.4.
  const auto Version = Tag->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
  Tag->setTitle(TagLib::String(Title, TagLib::String::UTF8));
  // StripNone leaves the file's other tags in place.
  return File.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, Version,
                   TagLib::File::DoNotDuplicate);
}

#else

bool HaveTagLib() {
  return false;
}
TSongSums TagLibReadSong(const std::string&) {
  return {};
}
bool TagLibSetTitle(const std::string&, const std::string&) {
  return false;
}

#endif

} // namespace bench

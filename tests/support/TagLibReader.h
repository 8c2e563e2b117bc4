#pragma once
// An independent reader of a song's ID3v2 texts: TagLib, used as a black box.

#include <filesystem>
#include <string>

struct TTagLibTexts {
  bool HasTag = false;
  std::string Album, Title, Artist, Year; // UTF-8
};

TTagLibTexts ReadWithTagLib(const std::filesystem::path& Song);

#pragma once
// The file a frame body was left in. The song table never shows a picture, so a large body of a
// frame it does not show stays on disk until a text of that frame is asked for or the tag is
// written, and is then read from the file it came from, but only while that file is unchanged.

#include "platform/FileIdentity.h"

#include <cstdint>
#include <string>
#include <vector>

class TBodySource {
public:
  TBodySource(std::u16string FileName, const TFileIdentity& Identity)
      : FileName(std::move(FileName)), Identity(Identity) {}

  // Reads Count bytes at Offset into Out if the file is still the one that was read: the same
  // file, size and modification time. false otherwise, Out then undefined; never throws.
  bool Read(int64_t Offset, int64_t Count, std::vector<uint8_t>& Out) const noexcept;

  const std::u16string FileName;
  const TFileIdentity Identity;
};

#pragma once
// What the writer's steps share (ID3v2TagWriter.cpp, ID3v2TagRewrite.cpp): the new tag as it
// goes to the file, and the reports of what a failed write left behind.

#include "mp3/ID3v2Tag.h"
#include "platform/Stream.h"

#include <cstdint>
#include <string>

struct TID3v2Tag::TNewTag {
  TBuffer Bytes; // header and frames, the size field filled in once the padding is known
  int64_t OldTagSize = 0;
  int64_t AudioBytes = 0;
  bool InPlace = false;
  int32_t WrittenSize = 0;
  int32_t Padding = 0;
  int32_t TagSize = 0;
};

// Writes Count zero bytes in bounded pieces.
void WriteZeros(TStream& Stream, int64_t Count);

// Names, through the error hook, the file in the temporary folder that holds what a failed write
// could no longer put back: What says what it holds, Why what went wrong.
void ReportKeptFile(const std::u16string& Kept, const std::string& What, const std::string& Why);

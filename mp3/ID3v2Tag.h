#pragma once
// TID3v2Tag: the ID3v2 tag of one file (versions 2.2, 2.3, 2.4) with its frames, read from and
// written back to the start of an MP3 file.

#include "mp3/CharCode.h"
#include "mp3/ID3v2Frames.h"
#include "platform/MemoryStream.h"
#include "platform/Stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFileStream;
class TTempFile;

class TID3v2Tag {
public:
  TID3v2Tag(); // Create
  virtual ~TID3v2Tag() = default;
  TID3v2Tag(const TID3v2Tag&) = delete;
  TID3v2Tag& operator=(const TID3v2Tag&) = delete;

  // Reading. Each returns a result code and never throws.
  uint8_t ReadFromFile(const std::u16string& FileName);
  uint8_t ReadFromStream(TStream& Stream);
  uint8_t ReadHeader(TStream& Stream);
  uint8_t ReadFrames(int64_t From, TStream& Stream);
  void DeUnsyncTagData(TStream& Source, TMemoryStream& Dest);
  void Clear();

  // Frames by their row in ID3v2FrameTable.
  std::string FrameIDOf(uint8_t Row) const;
  int FindFrame(uint8_t Row) const;
  std::u16string GetText(uint8_t Row) const;
  std::u16string GetTitle() const { return GetText(3); }
  std::u16string GetArtist() const { return GetText(2); }
  std::u16string GetAlbum() const { return GetText(4); }
  // The year of the tag's own version, else the other version's (TDRC in a 2.3 tag, TYER in a
  // 2.4 tag), as some taggers write it.
  std::u16string GetYear() const;
  void SetAutoCorrectCodepage(bool Value);
  // Reads every frame body still left in the file it was read from: rcOk, or rcReadFailed when
  // that file is no longer the one read (then nothing may be written from this tag).
  uint8_t LoadDeferredBodies();

  // Changing texts: an empty value removes the frame. A year replaces the other version's too.
  void SetText(uint8_t Row, const std::u16string& Value);
  void SetTitle(const std::u16string& Value) { SetText(3, Value); }
  void SetArtist(const std::u16string& Value) { SetText(2, Value); }
  void SetAlbum(const std::u16string& Value) { SetText(4, Value); }
  void SetYear(const std::u16string& Value);

  // Writing. Each returns a result code and never throws.
  uint8_t WriteToFile(const std::u16string& FileName);
  uint8_t WriteToStream(TStream& Stream);

  std::vector<std::unique_ptr<TID3v2Frame>> Frames;
  bool Exists = false;
  uint8_t Version = 3;
  uint8_t Revision = 0;
  bool Unsynchronised = false;
  bool Compressed = false;
  bool ExtendedHeader = false;
  bool Experimental = false;
  bool FooterPresent = false;
  bool UnknownFlags = false;
  int32_t Padding = 0;
  int32_t TagSize = 0;
  int32_t WrittenSize = 0;
  bool UsePadding = false;
  bool UseClusterSize = true;
  std::u16string FileName;
  bool AlwaysWriteUnicode = false;
  bool AutoCorrectCodepage = false;
  TCodePage CodePage = DefaultCodePage;
  // After a failed write: the file in the temporary folder that holds what the write could not
  // put back (the whole old song, or the audio of a stream), also named in the error report.
  // Empty when nothing was left.
  std::u16string KeptFileName;

private:
  struct TNewTag;

  // ReadHeader without the error guard: short reads give 6, I/O failures throw.
  uint8_t DecodeHeader(TStream& Stream);
  // With a Source (the file Stream reads), large bodies of frames the song table does not show
  // are left in the file.
  uint8_t ReadFramesUnguarded(int64_t From, TStream& Stream,
                              const std::shared_ptr<const TBodySource>& Source);
  uint8_t ReadFromStreamUnguarded(TStream& Stream,
                                  const std::shared_ptr<const TBodySource>& Source);
  // The frames the song table shows: title, artist, album and either version's year.
  bool Shown(const std::string& FrameID) const;
  const char* OtherYearID() const;
  int FindFrameID(const std::string& FrameID) const;

  // The writer's steps (ID3v2TagWriter.cpp; a song file's rewrite: ID3v2TagRewrite.cpp).
  uint8_t WriteTag(TStream& Stream, const std::u16string* SongFile);
  TBuffer BuildTag();
  uint8_t WriteInStream(TStream& Stream, TNewTag& Tag);
  uint8_t RewriteSong(TFileStream& Song, const std::u16string& SongFile, TNewTag& Tag);
  uint8_t WriteNewFile(TFileStream& Song, const std::u16string& SongFile, TTempFile& Whole,
                       TNewTag& Tag);
  uint8_t WriteIntoSong(TFileStream& Song, TNewTag& Tag);
};

// Four bytes of 7 bits each, most significant first. The bytes are not masked on reading.
int32_t SyncsafeToInt(const uint8_t* Bytes);
std::array<uint8_t, 4> IntToSyncsafe(int64_t Value);

// The first "TagTemp.tNN" name in the system's temporary folder that is not taken.
std::u16string GetTempTagFileName();
// Bytes that bring Size up to the next multiple of the cluster size above it.
int32_t GetPaddingSize(const std::u16string& FileName, bool UseClusterSize, int64_t Size);

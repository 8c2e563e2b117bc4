// Writing a tag back into its file: in place when the old tag's space has room to spare, else a
// rewrite (ID3v2TagRewrite.cpp for a song file). A rewrite never leaves a mixture of old and new:
// a failure or a crash leaves the old song or the new one, or the old one whole in a file it names.
#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/ID3v2TagWriting.h"
#include "mp3/ResultCodes.h"
#include "mp3/TempFiles.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr int64_t HeaderSize = 10;
constexpr int64_t MaxTagBody = int64_t{1} << 28; // what the header's syncsafe size can hold
constexpr int64_t V1TagSize = 128;
constexpr int64_t MinimumSpare = 30; // in place only with more than this left over

// The file a rename must replace: a link's target, so that the link keeps pointing at the song.
std::u16string RealFileName(const std::u16string& Name) {
  std::error_code Error;
  try {
    const auto Real = std::filesystem::canonical(platform::PathFromWide(Name), Error);
    if (!Error)
      return platform::WideFromPath(Real);
  } catch (const std::exception&) {
  }
  return Name;
}

} // namespace

void WriteZeros(TStream& Stream, int64_t Count) {
  constexpr int64_t Chunk = 64 * 1024;
  const TBuffer Zeros(static_cast<std::size_t>(std::min(Count, Chunk)), 0);
  for (; Count > 0; Count -= Chunk)
    Stream.WriteBuffer(Zeros.data(), static_cast<std::size_t>(std::min(Count, Chunk)));
}

void ReportKeptFile(const std::u16string& Kept, const std::string& What, const std::string& Why) {
  ReportError("Error Error", "The tag could not be written completely (" + Why + "). " + What +
                                 " is kept in \"" + platform::WideToSystem(Kept) + "\".");
}

uint8_t TID3v2Tag::WriteToFile(const std::u16string& Name) {
  try {
    if (!platform::FileExists(Name))
      return rcNoFile;
    // Before the song is opened for writing, which would keep Windows from opening it again.
    if (LoadDeferredBodies() != rcOk)
      return rcReadFailed;
    FileName = Name;
    std::unique_ptr<TFileStream> File;
    try {
      File = std::make_unique<TFileStream>(Name, TFileMode::fmOpenReadWrite);
    } catch (...) {
      return rcWriteOpen;
    }
    const std::u16string Real = RealFileName(Name);
    const uint8_t Result = WriteTag(*File, &Real);
    File->Close();
    return Result;
  } catch (...) {
    return rcWriteOpen;
  }
}

uint8_t TID3v2Tag::WriteToStream(TStream& Stream) {
  if (LoadDeferredBodies() != rcOk)
    return rcReadFailed;
  return WriteTag(Stream, nullptr);
}

TBuffer TID3v2Tag::BuildTag() {
  TMemoryStream Tag;
  const uint8_t Header[HeaderSize] = {
      'I', 'D', '3', Version, Revision, static_cast<uint8_t>(Unsynchronised ? 0x80 : 0x00),
      0,   0,   0,   0};
  Tag.WriteBuffer(Header, sizeof Header);
  if (Unsynchronised && Version != 4) {
    TMemoryStream Plain;
    for (auto& Frame : Frames)
      Frame->WriteToStream(Plain);
    Plain.Seek(0);
    UnsyncStream(Plain, Tag);
  } else {
    for (auto& Frame : Frames) {
      if (Unsynchronised)
        Frame->WriteUnsyncedToStream(Tag);
      else
        Frame->WriteToStream(Tag);
    }
  }
  return std::move(Tag.Data());
}

uint8_t TID3v2Tag::WriteTag(TStream& Stream, const std::u16string* SongFile) {
  KeptFileName.clear();
  TTempFile TagFile;
  try {
    if (Frames.empty())
      SetTitle(u" ");

    // The new tag goes through its buffer file first, as it always has.
    TagFile.Stream = CreateTempBuffer(TagFile.Name);
    {
      const TBuffer Built = BuildTag();
      TagFile.Stream->WriteBuffer(Built.data(), Built.size());
    }

    TNewTag New;
    int64_t StreamSize = 0;
    try {
      TID3v2Tag Old;
      Old.DecodeHeader(Stream); // measures TagSize whatever the result
      New.OldTagSize = Old.TagSize;
      StreamSize = Stream.Size();
    } catch (const EStreamError&) {
      return rcAudioCopy; // the file could not even be measured; nothing was touched
    }
    // A header that claims more than the file holds leaves nothing to carry over.
    if (New.OldTagSize > StreamSize)
      return rcAudioCopy;

    const int64_t Written = TagFile.Stream->Size();
    New.InPlace = UsePadding && New.OldTagSize > Written + MinimumSpare;
    if (New.InPlace) {
      New.Padding = static_cast<int32_t>(New.OldTagSize - Written);
      New.TagSize = static_cast<int32_t>(New.OldTagSize);
    } else {
      New.AudioBytes = StreamSize - New.OldTagSize;
      int64_t V1Allowance = 0;
      try {
        if (StreamSize >= V1TagSize) {
          uint8_t Mark[3] = {};
          Stream.Seek(StreamSize - V1TagSize);
          if (Stream.Read(Mark, sizeof Mark) == sizeof Mark)
            V1Allowance = (Mark[0] == 'T' && Mark[1] == 'A' && Mark[2] == 'G') ? 0 : V1TagSize;
        }
      } catch (const EStreamError&) {
        return rcAudioCopy;
      }
      New.Padding = UsePadding ? GetPaddingSize(FileName, UseClusterSize,
                                                Written + New.AudioBytes + V1Allowance)
                               : 0;
      New.TagSize = static_cast<int32_t>(Written + New.Padding);
    }
    if (Written + New.Padding - HeaderSize >= MaxTagBody)
      throw std::length_error("The tag is too large to be written");
    New.WrittenSize = static_cast<int32_t>(Written);

    const auto Size = IntToSyncsafe(int64_t{New.TagSize} - HeaderSize);
    TagFile.Stream->Seek(6);
    TagFile.Stream->WriteBuffer(Size.data(), Size.size());
    New.Bytes.resize(static_cast<std::size_t>(Written));
    TagFile.Stream->Seek(0);
    TagFile.Stream->ReadBuffer(New.Bytes.data(), New.Bytes.size());

    auto* Song = dynamic_cast<TFileStream*>(&Stream);
    if (New.InPlace || SongFile == nullptr || Song == nullptr)
      return WriteInStream(Stream, New);
    return RewriteSong(*Song, *SongFile, New);
  } catch (const EFCreateError&) {
    return rcTempCreate;
  } catch (const EWriteError&) {
    return rcStreamWrite;
  } catch (const std::exception& E) {
    ReportError("Error Error", E.what());
    return rcException;
  }
}

// In place, or the rewrite of a stream that is not a file of its own (a memory stream): the
// audio goes through a temporary file and back into the same stream.
uint8_t TID3v2Tag::WriteInStream(TStream& Stream, TNewTag& New) {
  TTempFile Audio;
  if (!New.InPlace) {
    try {
      Audio.Stream = CreateTempKeepable(Audio.Name);
      Stream.Seek(New.OldTagSize);
      Audio.Stream->CopyFrom(Stream, New.AudioBytes);
      // Named before the stream is touched: once it is, this may be the only copy of the audio.
      if (Audio.Name.empty())
        NameTempFile(*Audio.Stream, Audio.Name);
    } catch (const std::exception&) {
      return rcAudioCopy;
    }
  }
  WrittenSize = New.WrittenSize;
  Padding = New.Padding;
  TagSize = New.TagSize;

  const auto KeepAudio = [&](const std::exception& Why) {
    if (New.InPlace)
      return;
    KeptFileName = Audio.Name;
    Audio.Keep();
    ReportKeptFile(KeptFileName, "The audio", Why.what());
  };
  // Tag and padding in one write, so that the tag never stands half-written on its own.
  TBuffer Bytes = std::move(New.Bytes);
  Bytes.resize(Bytes.size() + static_cast<std::size_t>(New.Padding), 0);
  try {
    Stream.Seek(0);
    Stream.WriteBuffer(Bytes.data(), Bytes.size());
  } catch (const std::exception& E) {
    KeepAudio(E); // the stream may be overwritten past the old tag
    throw;
  }
  if (New.InPlace)
    return rcOk;
  try {
    Audio.Stream->Seek(0);
    Stream.CopyFrom(*Audio.Stream, New.AudioBytes);
    Stream.Truncate();
  } catch (const std::exception& E) {
    KeepAudio(E); // the only complete copy of the audio now
    return rcReadFailed;
  }
  return rcOk;
}

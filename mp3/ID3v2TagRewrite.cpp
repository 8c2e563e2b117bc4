// The rewrite of a song file. Where a new file can take the song's place unnoticed (the folder
// takes it, the song has one name, the new file can have the song's owner, group and mode), the
// complete new file is made beside the song and renamed over it. Anywhere else the song file
// itself is rewritten, after a whole copy of it was put in the temporary folder: a failure from
// then on leaves the old song in that copy, whose name the error report gives.
#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/ID3v2TagWriting.h"
#include "mp3/ResultCodes.h"
#include "mp3/TempFiles.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

uint8_t TID3v2Tag::RewriteSong(TFileStream& Song, const std::u16string& SongFile, TNewTag& New) {
  TTempFile Whole;
  bool Replaceable = false;
  try {
    // A new file under one of its names would split the song from its other names.
    if (Song.LinkCount() == 1) {
      // Unnamed where the system can, so that a writer killed while it copies leaves nothing.
      Whole.Stream = CreateSiblingTempFile(SongFile, Whole.Name);
      // An owner, group or mode the writer cannot give would change the song's.
      Replaceable = Whole.Name.empty() ? Whole.Stream->TakeOwnerAndPermissions(Song)
                                       : platform::CopyPermissions(SongFile, Whole.Name);
    }
  } catch (const EFNoPermission&) {
    // A folder that takes no new file; the song itself may still be writable.
  } catch (const std::exception&) {
    return rcAudioCopy;
  }
  if (Replaceable)
    return WriteNewFile(Song, SongFile, Whole, New);
  Whole.Discard();
  return WriteIntoSong(Song, New);
}

// The complete new file is made beside the song, flushed, and put in the song's place with one
// rename. Until the rename the song is untouched.
uint8_t TID3v2Tag::WriteNewFile(TFileStream& Song, const std::u16string& SongFile, TTempFile& Whole,
                                TNewTag& New) {
  try {
    Whole.Stream->WriteBuffer(New.Bytes.data(), New.Bytes.size());
    WriteZeros(*Whole.Stream, New.Padding);
    Song.Seek(New.OldTagSize);
    Whole.Stream->CopyFrom(Song, New.AudioBytes);
    Whole.Stream->Flush();
    // Windows never replaces a file that is open, our own handles included.
    Song.Close();
    // A rename needs a name: an unnamed file gets one only now, right before the rename, so
    // that only a kill between these two calls can leave it (whole) beside the song.
    if (Whole.Name.empty())
      NameSiblingFile(*Whole.Stream, SongFile, Whole.Name);
    else
      Whole.Stream->Close();
  } catch (const std::exception&) {
    return rcAudioCopy;
  }
  // The song is untouched and the new file goes with Whole: that is 8, not 3.
  bool Durable = false;
  if (!platform::ReplaceFile(Whole.Name, SongFile, &Durable))
    return rcAudioCopy;
  Whole.Keep(); // it is the song now
  WrittenSize = New.WrittenSize;
  Padding = New.Padding;
  TagSize = New.TagSize;
  if (!Durable)
    ReportError("Error Error", "The new tag of \"" + platform::WideToSystem(SongFile) +
                                   "\" is written, but its folder could not be synced: a power "
                                   "cut may still bring back the old song.");
  return rcOk;
}

// The song file itself is rewritten, after a whole copy of it is safe in the temporary folder
// under a name. 8: nothing changed and no copy is left. 7 (the tag) or 3 (the audio after it):
// the song is incomplete and the copy, named in KeptFileName and the error report, holds it as it
// was. 0: the new song is on disk and the copy gone.
uint8_t TID3v2Tag::WriteIntoSong(TFileStream& Song, TNewTag& New) {
  TTempFile Copy;
  try {
    const int64_t SongSize = Song.Size();
    Copy.Stream = CreateTempKeepable(Copy.Name);
    Song.Seek(0);
    Copy.Stream->CopyFrom(Song, SongSize);
    Copy.Stream->Flush();
    // Named, and the name made durable, before the song is touched: from then on a writer that
    // dies leaves the copy behind.
    if (Copy.Name.empty())
      NameTempFile(*Copy.Stream, Copy.Name);
    if (!platform::SyncFolder(platform::FolderOf(Copy.Name)))
      throw EWriteError("Cannot sync the temporary folder");
    Song.Seek(0);
  } catch (const std::exception&) {
    return rcAudioCopy;
  }
  const auto KeepCopy = [&](uint8_t Code, const std::exception& Why) {
    KeptFileName = Copy.Name;
    Copy.Keep();
    ReportKeptFile(KeptFileName, "The song as it was before", Why.what());
    return Code;
  };
  try {
    Song.WriteBuffer(New.Bytes.data(), New.Bytes.size());
    WriteZeros(Song, New.Padding);
  } catch (const std::exception& E) {
    return KeepCopy(rcStreamWrite, E);
  }
  try {
    Copy.Stream->Seek(New.OldTagSize);
    Song.CopyFrom(*Copy.Stream, New.AudioBytes);
    Song.Truncate();
    Song.Flush();
    Song.Close();
  } catch (const std::exception& E) {
    return KeepCopy(rcReadFailed, E);
  }
  WrittenSize = New.WrittenSize;
  Padding = New.Padding;
  TagSize = New.TagSize;
  const std::u16string CopyName = Copy.Name;
  if (!Copy.Discard())
    ReportError("Error Error", "The new tag is written, but the copy of the old song could not "
                               "be removed: \"" +
                                   platform::WideToSystem(CopyName) + "\".");
  return rcOk;
}

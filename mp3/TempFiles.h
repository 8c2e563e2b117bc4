#pragma once
// Temporary files of the tag writer, every one created exclusively: a name that is taken, or
// that turns up between the test and the creation, is skipped and never opened. Where the
// system can, a file is unnamed until it needs a name, so that a killed writer leaves nothing.

#include "platform/FileStream.h"

#include <memory>
#include <string>

enum class TNameState {
  nsFree,   // nothing has this name
  nsTaken,  // something has it (file, folder, link, even a dangling one)
  nsUnknown // the system cannot tell (a folder we may not search, a link loop, a long name)
};
TNameState NameState(const std::u16string& Name);
// True unless the name is known to be free.
bool NameTaken(const std::u16string& Name);

// Creates the first free "TagTemp.tNN" of the system's temporary folder. Throws EFCreateError,
// at once when the folder's names cannot be checked.
std::unique_ptr<TFileStream> CreateTempTagFile(std::u16string& Name,
                                               TFileMode Mode = TFileMode::fmCreateNew);

// A buffer in the temporary folder that nothing outlives: unnamed (Name empty) where the system
// can, else a "TagTemp.tNN" file the system removes. Throws EFCreateError.
std::unique_ptr<TFileStream> CreateTempBuffer(std::u16string& Name);

// A file in the temporary folder that may have to be kept: unnamed (Name empty) where the system
// can name it later with NameTempFile, else a "TagTemp.tNN" file. Throws EFCreateError.
std::unique_ptr<TFileStream> CreateTempKeepable(std::u16string& Name);
// Gives an unnamed temporary file the first free "TagTemp.tNN" name. Throws EFCreateError.
void NameTempFile(TFileStream& File, std::u16string& Name);

// The new file of a rewrite, in the song's folder so that a rename can put it in the song's
// place: unnamed (Name empty) where the system can, else a hidden ".<name>.tamboril-tmp-<n>".
// Throws EFCreateError.
std::unique_ptr<TFileStream> CreateSiblingTempFile(const std::u16string& SongFile,
                                                   std::u16string& Name);
// Gives an unnamed sibling file its hidden name, just before the rename. Throws EFCreateError.
void NameSiblingFile(TFileStream& File, const std::u16string& SongFile, std::u16string& Name);

// A temporary file of one write: closed and removed when the write leaves its scope, whatever
// happened, unless it is kept.
class TTempFile {
public:
  TTempFile() = default;
  ~TTempFile() { Discard(); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  // Closes the file and removes its name; false when a name was left that could not be removed.
  bool Discard() noexcept;
  // Leaves the file where it is, under its name if it has one.
  void Keep() noexcept { Name.clear(); }

  std::u16string Name; // empty while the file has no name
  std::unique_ptr<TFileStream> Stream;
};

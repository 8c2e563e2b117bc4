#pragma once
// Temporary files of the tag writer, every one created exclusively: a name that is taken, or
// that turns up between the test and the creation, is skipped and never opened.

#include "platform/FileStream.h"

#include <memory>
#include <string>

// True when anything (file, folder, link, even a dangling one) has this name.
bool NameTaken(const std::u16string& Name);

// Creates the first free "TagTemp.tNN" of the system's temporary folder. Throws EFCreateError.
std::unique_ptr<TFileStream> CreateTempTagFile(std::u16string& Name);

// Creates a hidden file beside SongFile, ".<name>.tamboril-tmp-<n>", so that a rename can later
// put it in the song's place. Throws EFCreateError.
std::unique_ptr<TFileStream> CreateSiblingTempFile(const std::u16string& SongFile,
                                                   std::u16string& Name);

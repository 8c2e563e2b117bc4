#pragma once
// Files and folders. Names are UTF-16; each platform converts them to its own file names.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The separator this system puts between a folder and a name.
extern const char16_t PathSeparator;

// A regular file, or a link to one. Folders, fifos, sockets and devices are no files.
bool FileExists(const std::u16string& FileName);
bool DirectoryExists(const std::u16string& Folder);
bool CreateFolder(const std::u16string& Folder);
bool DeleteFile(const std::u16string& FileName);
// Renames; never replaces an existing target.
bool RenameNoReplace(const std::u16string& From, const std::u16string& To);
// Puts Source in Target's place in one step (Target may exist), then makes the change durable.
// false when nothing changed. Durable, where given, tells whether the change is also safe from a
// power cut (Linux: the folder's sync after the rename).
bool ReplaceFile(const std::u16string& Source, const std::u16string& Target,
                 bool* Durable = nullptr);
// Makes the names in Folder durable (Linux: fsync of the folder; elsewhere nothing to do).
bool SyncFolder(const std::u16string& Folder);
// Gives To the owner, group and permission bits of From as far as the system lets the caller
// (Windows: the attributes that are the user's). true only when To has all of them now, and From
// has nothing more (an access list, attributes of its own).
bool CopyPermissions(const std::u16string& From, const std::u16string& To);

// The system's temporary folder with a trailing separator; empty when the system has none.
std::u16string TempFolder();
// The folder part of a file name, with a trailing separator; empty when it has no folder part.
std::u16string FolderOf(const std::u16string& FileName);
// Bytes per allocation unit of the file system that holds the named file or folder; 0 unknown.
uint32_t ClusterSize(const std::u16string& FileName);
// The folder of the running program, with a trailing separator.
std::u16string ProgramFolder();

// Names (not paths) of the files in Folder whose names end in ".mp3" in any letter case:
// regular files (and links to them) only, hidden ones included. On Windows in the file system's
// own listing order; on Linux, whose listing has no order, in name order ignoring case (ties by
// code units).
std::vector<std::u16string> ListMp3Files(const std::u16string& Folder);

// Names of the folders directly inside Folder, links to folders included, in the same order as
// ListMp3Files gives files. False, with the system's reason, when Folder cannot be listed.
bool ListSubFolders(const std::u16string& Folder, std::vector<std::u16string>& Names,
                    std::string& Reason);

// What one folder is, whatever path reaches it (a link, a bind mount, another drive letter): the
// volume and the file's number on it.
struct TFolderId {
  uint64_t Volume = 0;
  uint64_t Index = 0;
  auto operator<=>(const TFolderId&) const = default;
};
// False, with the system's reason, when Folder cannot be reached or is no folder.
bool FolderIdentity(const std::u16string& Folder, TFolderId& Id, std::string& Reason);

} // namespace platform

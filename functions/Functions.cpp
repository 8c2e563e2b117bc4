/*
 * Gathers shared operations behind TFunctions, each method forwarding to a free function: folder
 * choosing to the installed dialogs, special folders and rounding to their helpers, and creating
 * and writing a playlist to the playlist writer.
 */
#include "functions/Functions.h"

#include "functions/Dialogs.h"
#include "functions/PlaylistWriter.h"
#include "functions/Rounding.h"

// Starts null; it must be assigned before any method is reached through it.
std::unique_ptr<TFunctions> SharedFunctions;

std::string TFunctions::BrowseForFolder(const std::string& Caption,
                                        const std::string& StartFolder) const {
  return Dialogs().ChooseFolder(Caption, StartFolder);
}

std::string TFunctions::GetSpecialFolder(TSpecialFolder Folder, TSpecialFolderPathKind Kind) const {
  return SpecialFolderPath(Folder, Kind);
}

double TFunctions::RoundDecimals(int Places, double Value) const {
  // The :: prefix calls the free RoundDecimals; without it the name would find this member and
  // recurse.
  return ::RoundDecimals(Places, Value);
}

void TFunctions::CreateEmptyFile(const std::string& FileName, TTextFile& File) const {
  CreateEmptyPlaylistFile(FileName, File);
}

std::size_t TFunctions::WritePlaylist(TTextFile& File, const std::vector<std::string>& Songs,
                                      TMpegInfo& MpegInfo, TID3v2Tag& Tag) const {
  return WritePlaylistLines(File, Songs, MpegInfo, Tag, nullptr);
}

std::size_t TFunctions::WritePlaylistWithPaths(TTextFile& File,
                                               const std::vector<std::string>& Songs,
                                               TMpegInfo& MpegInfo, TID3v2Tag& Tag,
                                               const std::vector<std::string>& Paths) const {
  return WritePlaylistLines(File, Songs, MpegInfo, Tag, &Paths);
}

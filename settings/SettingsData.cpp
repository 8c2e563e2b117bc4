/*
 * Loads the preferences from one INI section and writes them back key by key. Each boolean in the
 * file has a 0/1 byte twin that the dialog edits: loading derives the byte from the boolean, and
 * saving derives the boolean from the byte.
 */
#include "settings/SettingsData.h"

namespace {
const std::string Section = "settings";
}

std::unique_ptr<TSettingsData> Settings;

TSettingsData::TSettingsData(const std::u16string& Folder) : IniFile(Folder + u"settings.ini") {
  LoadSettings();
}

void TSettingsData::LoadSettings() {
  SaveToSource = IniFile.ReadBool(Section, "savetosource", true);
  DefaultPath = IniFile.ReadString(Section, "defaultpath", "");
  EverAsk = IniFile.ReadBool(Section, "everask", true);
  PlaylistTitle = IniFile.ReadString(Section, "playlisttitel", "");
  PlaylistRelativ = IniFile.ReadBool(Section, "playlistrelativ", true);
  // The bytes are inverted: savetosource=1 gives 0, the source folder. playlistrelativ=1 gives
  // RelativePaths 0, absolute paths.
  SaveInFollowingFolder = SaveToSource ? 0 : 1;
  PlaylistTitleFollowing = EverAsk ? 0 : 1;
  RelativePaths = PlaylistRelativ ? 0 : 1;
  // Whether the key exists at all; ReadBool cannot tell a missing key from a stored 0.
  SubFoldersStored = IniFile.ReadValue(Section, "subfolders").has_value();
  IncludeSubFolders = IniFile.ReadBool(Section, "subfolders", false);
  MinutesSecondsStored = IniFile.ReadValue(Section, "minutesseconds").has_value();
  ShowMinutesSeconds = IniFile.ReadBool(Section, "minutesseconds", false);
}

void TSettingsData::SaveSettings() {
  SaveToSource = SaveInFollowingFolder == 0;
  EverAsk = PlaylistTitleFollowing == 0;
  PlaylistRelativ = RelativePaths == 0;
  IniFile.WriteBool(Section, "savetosource", SaveToSource);
  IniFile.WriteString(Section, "defaultpath", DefaultPath);
  IniFile.WriteBool(Section, "everask", EverAsk);
  IniFile.WriteString(Section, "playlisttitel", PlaylistTitle);
  IniFile.WriteBool(Section, "playlistrelativ", PlaylistRelativ);
  // A key that was never stored and is still off stays out of the file. Once it has been written,
  // it is written on every save.
  if (IncludeSubFolders || SubFoldersStored) {
    IniFile.WriteBool(Section, "subfolders", IncludeSubFolders);
    SubFoldersStored = true;
  }
  if (ShowMinutesSeconds || MinutesSecondsStored) {
    IniFile.WriteBool(Section, "minutesseconds", ShowMinutesSeconds);
    MinutesSecondsStored = true;
  }
}

/*
 * Chooses and creates the folder of "settings.ini". SettingsFolder compares the running program's
 * folder with the installed bin folder after trailing separators are stripped, and picks the
 * user's configuration folder only when they match. CurrentSettingsEnvironment reads the two
 * variables that choice needs, taking Home from the password database on non-Windows systems when
 * HOME is empty. PrepareSettingsFolder combines both and creates each missing level of a folder
 * that is not the program's own.
 */
#include "settings/SettingsLocation.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// '/' is a separator on every platform, in addition to platform::PathSeparator.
bool IsSeparator(char16_t C) {
  return C == u'/' || C == platform::PathSeparator;
}

std::u16string WithoutTrailingSeparators(std::u16string Folder) {
  // Stops at one character, so the root "/" stays "/" instead of becoming empty; "/usr/bin//"
  // becomes "/usr/bin".
  while (Folder.size() > 1 && IsSeparator(Folder.back()))
    Folder.pop_back();
  return Folder;
}

// An empty folder stays empty (the current folder): it never becomes the root.
std::u16string WithSeparator(std::u16string Folder) {
  if (!Folder.empty() && !IsSeparator(Folder.back()))
    Folder += platform::PathSeparator;
  return Folder;
}

bool IsAbsolute(const std::string& Path) {
  // Only a leading '/' counts as absolute; this test runs on the raw environment values.
  return !Path.empty() && Path.front() == '/';
}

std::string Variable(const char* Name) {
  const char* Value = std::getenv(Name);
  // An unset variable gives the empty string, the same as one that is set but empty.
  return Value != nullptr ? Value : "";
}

} // namespace

std::u16string SettingsFolder(const std::u16string& ProgramFolder,
                              const std::u16string& InstalledBinFolder,
                              const TSettingsEnvironment& Environment) {
  const std::u16string Beside = WithSeparator(ProgramFolder);
  // Trailing separators are ignored here, so "/usr/bin/" matches "/usr/bin". An empty
  // InstalledBinFolder always keeps the settings beside the program.
  if (InstalledBinFolder.empty() ||
      WithoutTrailingSeparators(ProgramFolder) != WithoutTrailingSeparators(InstalledBinFolder))
    return Beside;
  std::u16string ConfigHome;
  // A relative value is invalid and ignored, as for every XDG base folder.
  if (IsAbsolute(Environment.XdgConfigHome))
    ConfigHome = platform::SystemToWide(Environment.XdgConfigHome);
  else if (IsAbsolute(Environment.Home))
    ConfigHome = WithSeparator(platform::SystemToWide(Environment.Home)) + u".config";
  else
    return Beside;
  // The base's own trailing separators are trimmed before one is added, so XdgConfigHome
  // "/srv/conf/" gives "/srv/conf/tamboril/".
  return WithSeparator(WithoutTrailingSeparators(ConfigHome)) + u"tamboril" +
         platform::PathSeparator;
}

TSettingsEnvironment CurrentSettingsEnvironment() {
  TSettingsEnvironment Environment{Variable("XDG_CONFIG_HOME"), Variable("HOME")};
#ifndef _WIN32
  // Only an empty HOME is replaced. A null entry or pw_dir leaves Home empty, and SettingsFolder
  // then falls back to the program's folder.
  if (Environment.Home.empty()) {
    if (const passwd* Entry = ::getpwuid(::getuid()); Entry != nullptr && Entry->pw_dir != nullptr)
      Environment.Home = Entry->pw_dir;
  }
#endif
  return Environment;
}

std::u16string PrepareSettingsFolder(const std::u16string& ProgramFolder,
                                     const std::u16string& InstalledBinFolder) {
  const std::u16string Folder =
      SettingsFolder(ProgramFolder, InstalledBinFolder, CurrentSettingsEnvironment());
  // The program's own folder is returned as it is; nothing is created for it.
  if (Folder == WithSeparator(ProgramFolder))
    return Folder;
  // Each missing level in turn, like mkdir -p; a failure shows later as "Unable to write to".
  const std::u16string Separators{u'/', platform::PathSeparator};
  // The search starts at index 1 to skip a leading root separator, so for
  // "/home/u/.config/tamboril/" the first level tried is "/home". Because Folder ends in a
  // separator, the last level is the settings folder itself.
  for (std::size_t End = Folder.find_first_of(Separators, 1); End != std::u16string::npos;
       End = Folder.find_first_of(Separators, End + 1)) {
    const std::u16string Level = Folder.substr(0, End);
    if (!platform::DirectoryExists(Level))
      platform::CreateFolder(Level);
  }
  return Folder;
}

/*
 * Finds the user's documents folder and application-data folders. On Windows, SHGetFolderPathW
 * supplies the path, and a flag selects the current or the default location. Elsewhere the path
 * comes from HOME or the password database, the XDG_CONFIG_HOME and XDG_DATA_HOME variables, and
 * the XDG_DOCUMENTS_DIR line of user-dirs.dirs. fpDefault ignores those variables and that file.
 */
#include "functions/SpecialFolders.h"

#include "platform/Text.h"

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#else
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#endif

#ifdef _WIN32

std::string SpecialFolderPath(TSpecialFolder Folder, TSpecialFolderPathKind Kind) {
  // sfPersonal keeps this starting value; the switch sets the other three.
  int Csidl = CSIDL_PERSONAL;
  switch (Folder) {
  case TSpecialFolder::sfAppData:
    Csidl = CSIDL_APPDATA;
    break;
  case TSpecialFolder::sfLocalAppData:
    Csidl = CSIDL_LOCAL_APPDATA;
    break;
  case TSpecialFolder::sfCommonAppData:
    Csidl = CSIDL_COMMON_APPDATA;
    break;
  case TSpecialFolder::sfPersonal:
    break;
  }
  wchar_t Buffer[MAX_PATH + 1] = {};
  const DWORD Flags =
      Kind == TSpecialFolderPathKind::fpDefault ? SHGFP_TYPE_DEFAULT : SHGFP_TYPE_CURRENT;
  // A failed lookup gives an empty path, not an error.
  if (FAILED(SHGetFolderPathW(nullptr, Csidl, nullptr, Flags, Buffer)))
    return {};
  return platform::WideToSystem(reinterpret_cast<const char16_t*>(Buffer));
}

#else

namespace {

std::string Env(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value != nullptr ? Value : "";
}

std::string TrimSlashes(std::string Path) {
  // A lone "/" is kept so the root stays a path; "/home/u//" becomes "/home/u".
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  return Path;
}

std::string Home() {
  std::string H = Env("HOME");
  if (H.empty()) {
    // With HOME unset or empty, the password entry of the real user id supplies the folder.
    if (const passwd* Pw = ::getpwuid(::getuid()); Pw != nullptr && Pw->pw_dir != nullptr)
      H = Pw->pw_dir;
  }
  return TrimSlashes(H);
}

// An XDG base folder from the environment; relative values are invalid and ignored.
std::string XdgBase(const char* Variable, const std::string& Fallback) {
  const std::string Value = Env(Variable);
  if (!Value.empty() && Value.front() == '/')
    return TrimSlashes(Value);
  return Fallback;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string UserDocumentsDir(const std::string& HomeDir) {
  const std::string Config = XdgBase("XDG_CONFIG_HOME", HomeDir + "/.config");
  std::ifstream In(Config + "/user-dirs.dirs");
  std::string Line;
  const std::string Key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(In, Line)) {
    // The first line starting with the key decides the result, even if its value is then rejected.
    if (Line.compare(0, Key.size(), Key) != 0)
      continue;
    std::string Value = Line.substr(Key.size());
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
      Value = Value.substr(1, Value.size() - 2);
    // Only a leading $HOME is expanded, so "$HOME/Docs" becomes HomeDir + "/Docs"; any other
    // variable fails the absolute-path check below.
    if (Value.compare(0, 5, "$HOME") == 0)
      Value = HomeDir + Value.substr(5);
    if (Value.empty() || Value.front() != '/')
      return {};
    return TrimSlashes(Value);
  }
  return {};
}

} // namespace

std::string SpecialFolderPath(TSpecialFolder Folder, TSpecialFolderPathKind Kind) {
  const std::string HomeDir = Home();
  const bool Current = Kind == TSpecialFolderPathKind::fpCurrent;
  // An unknown home gives "" rather than a root-relative path such as "/.config".
  auto UnderHome = [&](const char* Sub) { return HomeDir.empty() ? "" : HomeDir + Sub; };
  switch (Folder) {
  case TSpecialFolder::sfAppData:
    return Current ? XdgBase("XDG_CONFIG_HOME", UnderHome("/.config")) : UnderHome("/.config");
  case TSpecialFolder::sfLocalAppData:
    return Current ? XdgBase("XDG_DATA_HOME", UnderHome("/.local/share"))
                   : UnderHome("/.local/share");
  case TSpecialFolder::sfCommonAppData:
    return "/etc/xdg";
  case TSpecialFolder::sfPersonal:
    if (!Current)
      return UnderHome("/Documents");
    if (std::string Documents = UserDocumentsDir(HomeDir); !Documents.empty())
      return Documents;
    // Without a usable documents entry, the home folder itself is returned.
    return HomeDir;
  }
  return {};
}

#endif

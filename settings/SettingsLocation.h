#pragma once
// Where "settings.ini" lives. A program installed in the install prefix's bin folder cannot
// write beside itself (and as root would put user settings into a system folder), so it keeps
// them in the user's configuration folder; a program anywhere else (a build folder, a portable
// copy) keeps them beside itself.

#include <string>

// The values of the environment the choice depends on; empty when unset.
struct TSettingsEnvironment {
  std::string XdgConfigHome; // $XDG_CONFIG_HOME
  std::string Home;          // $HOME, or the user's home folder from the password database
};

// The folder of "settings.ini", with a trailing separator. ProgramFolder and InstalledBinFolder
// are folders of the running program and of the installed one (either may end in a separator;
// InstalledBinFolder empty: no installed location). An installed program gets
// XdgConfigHome + "/tamboril/", or Home + "/.config/tamboril/" when XdgConfigHome is unset or
// relative; when neither gives a folder it keeps its settings beside itself.
std::u16string SettingsFolder(const std::u16string& ProgramFolder,
                              const std::u16string& InstalledBinFolder,
                              const TSettingsEnvironment& Environment);

// The running user's environment.
TSettingsEnvironment CurrentSettingsEnvironment();

// SettingsFolder for the running user, created with its missing parents when it is not the
// program's own folder (writing needs it; reading a missing folder gives the defaults).
std::u16string PrepareSettingsFolder(const std::u16string& ProgramFolder,
                                     const std::u16string& InstalledBinFolder);

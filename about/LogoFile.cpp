/*
 * Builds the possible folders for the logo and returns the first one that holds it, falling back
 * to the path beside the program. Every folder is expected to end with a separator.
 */
#include "about/LogoFile.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

std::u16string LogoIn(const std::u16string& Folder) {
  // For example, "/opt/app/" gives "/opt/app/images/brisol_97.jpg", using the platform's
  // separator.
  return Folder + u"images" + platform::PathSeparator + u"brisol_97.jpg";
}

} // namespace

std::u16string InstalledDataFolder() {
  return platform::SystemToWide(TAMBORIL_INSTALL_DATADIR "/tamboril/");
}

std::u16string DataFolderFromProgram(const std::u16string& ProgramDir) {
  return ProgramDir + platform::SystemToWide(TAMBORIL_DATADIR_FROM_BINDIR "/tamboril/");
}

std::u16string LogoFile(const std::u16string& ProgramDir,
                        const std::vector<std::u16string>& DataDirs) {
  const std::u16string Beside = LogoIn(ProgramDir);
  if (platform::FileExists(Beside))
    return Beside;
  for (const std::u16string& Folder : DataDirs) {
    if (!Folder.empty() && platform::FileExists(LogoIn(Folder)))
      return LogoIn(Folder);
  }
  return Beside;
}

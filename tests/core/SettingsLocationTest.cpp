// Where "settings.ini" lives: beside a program run from anywhere, in the user's configuration
// folder for the installed program. Only Linux has an installed location.
#ifndef _WIN32

#include "settings/SettingsLocation.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// SettingsFolder takes the program's folder, the folder of the installed program, and the two
// environment values. The rows show these rules. The program counts as installed only when its
// folder is the installed folder itself, with or without a trailing separator. "/usr/bin/extra/"
// and "/usr/binary/" do not count, and an empty installed folder never counts. When installed,
// XDG_CONFIG_HOME is used if it is absolute, with repeated trailing slashes collapsed. Otherwise
// HOME plus ".config" is used if HOME is absolute. Otherwise the result falls back to the
// program's folder. Each result ends with a separator.
TEST(SettingsLocationTest, InstalledProgramUsesTheConfigurationFolderOthersTheirOwn) {
  struct Case {
    const char* Program;
    const char* InstalledBin;
    const char* XdgConfigHome;
    const char* Home;
    const char* Expected;
  };
  const Case Cases[] = {
      // Run from a build folder or a portable copy: beside the program.
      {"/home/ana/tamboril/build/app/", "/usr/bin", "/home/ana/.cfg", "/home/ana",
       "/home/ana/tamboril/build/app/"},
      {"/usr/local/bin/", "/usr/bin", "", "/home/ana", "/usr/local/bin/"},
      {"/usr/bin/extra/", "/usr/bin", "", "/home/ana", "/usr/bin/extra/"},
      {"/usr/binary/", "/usr/bin", "", "/home/ana", "/usr/binary/"},
      {"/usr/bin/", "", "", "/home/ana", "/usr/bin/"},
      {"", "/usr/bin", "", "/home/ana", ""},
      // Installed: the user's configuration folder.
      {"/usr/bin/", "/usr/bin", "/home/ana/.cfg", "/home/ana", "/home/ana/.cfg/tamboril/"},
      {"/usr/bin/", "/usr/bin/", "/home/ana/.cfg//", "/home/ana", "/home/ana/.cfg/tamboril/"},
      {"/usr/bin", "/usr/bin", "", "/home/ana", "/home/ana/.config/tamboril/"},
      {"/usr/bin/", "/usr/bin", "relative/cfg", "/home/ana/", "/home/ana/.config/tamboril/"},
      {"/usr/bin/", "/usr/bin", "", "/", "/.config/tamboril/"},
      {"/usr/bin/", "/usr/bin", "/cfg \xC3\xA9t\xC3\xA9", "/home/ana",
       "/cfg \xC3\xA9t\xC3\xA9/tamboril/"},
      // No home to be found: beside the program, where a save reports that it cannot write.
      {"/usr/bin/", "/usr/bin", "", "", "/usr/bin/"},
      {"/usr/bin/", "/usr/bin", "cfg", "home", "/usr/bin/"},
  };
  for (const Case& C : Cases) {
    const std::u16string Folder =
        SettingsFolder(platform::SystemToWide(C.Program), platform::SystemToWide(C.InstalledBin),
                       {C.XdgConfigHome, C.Home});
    EXPECT_EQ(platform::WideToSystem(Folder), C.Expected)
        << C.Program << " " << C.InstalledBin << " " << C.XdgConfigHome << " " << C.Home;
  }
}

// The tests change XDG_CONFIG_HOME and HOME for the whole process. SetUp records them, with
// nullopt for an unset variable, and TearDown restores or unsets each one.
class SettingsLocationSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* Name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* Value = std::getenv(Name);
      Saved.emplace_back(Name, Value ? std::optional<std::string>(Value) : std::nullopt);
    }
    // The program's folder must exist for a save beside the program to succeed.
    fs::create_directories(Program);
  }
  void TearDown() override {
    for (const auto& [Name, Value] : Saved) {
      if (Value)
        ::setenv(Name, Value->c_str(), 1);
      else
        ::unsetenv(Name);
    }
  }
  static std::string Read(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  // Saves a title through the settings object the program builds, then reads it back as the
  // next start would.
  std::string SaveAndReload(const fs::path& InstalledBin) {
    // Appending an empty part gives the folder a trailing separator, matching the form of the
    // program folders in the cases above.
    const std::u16string ProgramWide = platform::SystemToWide((Program / "").string());
    const std::u16string BinWide = platform::SystemToWide(InstalledBin.string());
    {
      // Unlike SettingsFolder, PrepareSettingsFolder takes the configuration folders from the
      // environment set by each test. As the next test shows, it creates the folder when it is
      // missing. The inner block ends this object before the reload.
      TSettingsData Settings(PrepareSettingsFolder(ProgramWide, BinWide));
      Settings.PlaylistTitle = "Evening Mix";
      Settings.SaveSettings();
    }
    TSettingsData Again(PrepareSettingsFolder(ProgramWide, BinWide));
    return Again.PlaylistTitle;
  }

  TTestFolder Temp;
  const fs::path Program = Temp.Path() / "prefix" / "bin";
  std::vector<std::pair<const char*, std::optional<std::string>>> Saved;
};

TEST_F(SettingsLocationSaveTest, InstalledProgramSavesIntoTheConfigurationFolderItCreates) {
  // Several missing levels deep, so the save depends on the whole folder chain being created.
  const fs::path ConfigHome = Temp.Path() / "home" / "missing" / "config";
  ::setenv("XDG_CONFIG_HOME", ConfigHome.c_str(), 1);
  // Passing Program as the installed folder makes the program count as installed.
  EXPECT_EQ(SaveAndReload(Program), "Evening Mix");
  EXPECT_NE(Read(ConfigHome / "tamboril" / "settings.ini").find("playlisttitel=Evening Mix"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(Program / "settings.ini"));

  // Without XDG_CONFIG_HOME: ~/.config, made when missing.
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", (Temp.Path() / "other home").c_str(), 1);
  // A HOME containing a blank, with no .config beneath it yet.
  EXPECT_EQ(SaveAndReload(Program), "Evening Mix");
  EXPECT_TRUE(
      fs::is_regular_file(Temp.Path() / "other home" / ".config" / "tamboril" / "settings.ini"));
  EXPECT_FALSE(fs::exists(Program / "settings.ini"));
}

TEST_F(SettingsLocationSaveTest, ProgramElsewhereSavesBesideItselfAndMakesNoConfigFolder) {
  const fs::path ConfigHome = Temp.Path() / "config";
  ::setenv("XDG_CONFIG_HOME", ConfigHome.c_str(), 1);
  // "/usr/bin" is not the program's folder, so the settings go beside the program. The
  // configuration folder named in the environment is never made.
  EXPECT_EQ(SaveAndReload("/usr/bin"), "Evening Mix");
  EXPECT_NE(Read(Program / "settings.ini").find("playlisttitel=Evening Mix"), std::string::npos);
  EXPECT_FALSE(fs::exists(ConfigHome));
}

} // namespace

#endif

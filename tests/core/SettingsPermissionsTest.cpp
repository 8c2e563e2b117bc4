// settings.ini is replaced whole by a new file on every save: the new file keeps the old one's
// permission bits, so a file the user made private stays private.
#include "settings/SettingsData.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

TEST(SettingsPermissionsTest, SaveKeepsThePermissionBits) {
#ifndef _WIN32
  TTestFolder Folder;
  const std::filesystem::path Ini = Folder.Path() / "settings.ini";
  for (const mode_t Mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
    SCOPED_TRACE(Mode);
    std::ofstream(Ini, std::ios::binary) << "[settings]\nsavetosource=0\n";
    ASSERT_EQ(::chmod(Ini.c_str(), Mode), 0);
    TSettingsData S(Folder.Wide());
    S.SaveInFollowingFolder = 1;
    S.SaveSettings();
    struct stat St {};
    ASSERT_EQ(::stat(Ini.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, Mode);
    EXPECT_EQ(TSettingsData(Folder.Wide()).SaveInFollowingFolder, 1);
  }
#else
  GTEST_SKIP() << "Windows files have no permission bits";
#endif
}

} // namespace

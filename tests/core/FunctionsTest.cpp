/*
 * Tests TFunctions in three areas: rounding to a number of decimals, folder browsing through the
 * dialog seam, and, on non-Windows systems, the XDG special folders. RecordingDialogs is installed
 * with SetDialogs and records what ChooseFolder was asked. The SpecialFolderTest fixture points
 * HOME at a fresh temporary folder and unsets both XDG variables, then restores all three
 * variables afterwards.
 */
#include "functions/Functions.h"
#include "functions/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

TEST(RoundDecimalsTest, RoundsHalvesToEven) {
  struct Case {
    int Places;
    double Value;
    double Expected;
  };
  // Halves go to the even neighbour: 0.125 becomes 0.12, 0.375 becomes 0.38, 2.5 becomes 2.0 and
  // 3.5 becomes 4.0. Negative places round to tens or hundreds, so 135 becomes 140 and 1250
  // becomes 1200. A huge value, and places of 400 or -400, come back unchanged.
  const Case Cases[] = {
      {2, 0.125, 0.12},     {2, 0.375, 0.38},      {2, 4.0833333, 4.08}, {2, 1.0166666, 1.02},
      {2, 3.5, 3.5},        {2, 245.0 / 60, 4.08}, {2, -0.125, -0.12},   {0, 2.5, 2.0},
      {0, 3.5, 4.0},        {-1, 125.0, 120.0},    {-1, 135.0, 140.0},   {-2, 1234.5, 1200.0},
      {-2, 1250.0, 1200.0}, {2, 1e300, 1e300},     {400, 1.5, 1.5},      {-400, 1.5, 1.5},
  };
  for (const Case& C : Cases)
    EXPECT_DOUBLE_EQ(TFunctions().RoundDecimals(C.Places, C.Value), C.Expected)
        << C.Places << " places of " << C.Value;
  // NaN is checked apart because EXPECT_DOUBLE_EQ never finds NaN equal to anything.
  EXPECT_TRUE(std::isnan(TFunctions().RoundDecimals(2, std::nan(""))));
}

class RecordingDialogs : public TDialogs {
public:
  TModalResult MessageBox(const std::string&, const std::string&, TMsgType, TMsgButtons) override {
    return TModalResult::mrOk;
  }
  bool InputQuery(const std::string&, const std::string&, std::string&, int) override {
    return false;
  }
  TModalResult InputWithIgnore(const std::string&, const std::string&, std::string&) override {
    return TModalResult::mrCancel;
  }
  std::string ChooseFolder(const std::string& Caption, const std::string& Start) override {
    // Caption and start folder are joined with "|" so one string shows that both arguments were
    // passed on.
    Asked = Caption + "|" + Start;
    return Answer;
  }
  std::string Asked, Answer;
};

TEST(FunctionsTest, BrowseForFolderAsksTheDialogSeam) {
  RecordingDialogs D;
  SetDialogs(&D);
  TFunctions F;
  D.Answer = "/music";
  EXPECT_EQ(F.BrowseForFolder("Select the Path", "/home"), "/music");
  EXPECT_EQ(D.Asked, "Select the Path|/home");
  D.Answer = "";
  EXPECT_EQ(F.BrowseForFolder("Select the Path", ""), "");
  // Resetting the seam leaves no pointer to D, which lives only on this test's stack.
  SetDialogs(nullptr);
}

#ifndef _WIN32
// The XDG folders exist on Linux only; Windows asks the shell for its known folders.
class SpecialFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* Name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* V = std::getenv(Name);
      // Records whether each variable was set at all, so TearDown can unset it again rather than
      // setting it to an empty value.
      Saved.emplace_back(Name, V ? std::optional<std::string>(V) : std::nullopt);
    }
    std::string Pattern = (fs::temp_directory_path() / "tamboril-home-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so Pattern then holds the created folder's path.
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    Home = Pattern;
    ::setenv("HOME", Home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    for (const auto& [Name, Value] : Saved) {
      if (Value)
        ::setenv(Name.c_str(), Value->c_str(), 1);
      else
        ::unsetenv(Name.c_str());
    }
    fs::remove_all(Home);
  }
  std::string Get(TSpecialFolder F, TSpecialFolderPathKind K = TSpecialFolderPathKind::fpCurrent) {
    return TFunctions().GetSpecialFolder(F, K);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
  std::string Home;
};

TEST_F(SpecialFolderTest, DocumentsComeFromUserDirsOrFallBackToHome) {
  // Without user-dirs.dirs the documents folder is HOME itself. Once the file exists, its
  // "$HOME/Dokumente" is expanded for the current kind. fpDefault ignores the file and gives
  // HOME/Documents.
  EXPECT_EQ(Get(TSpecialFolder::sfPersonal), Home);
  fs::create_directories(Home + "/.config");
  std::ofstream(Home + "/.config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(Get(TSpecialFolder::sfPersonal), Home + "/Dokumente");
  EXPECT_EQ(Get(TSpecialFolder::sfPersonal, TSpecialFolderPathKind::fpDefault),
            Home + "/Documents");
}

TEST_F(SpecialFolderTest, ApplicationDataFollowsXdgVariables) {
  EXPECT_EQ(Get(TSpecialFolder::sfAppData), Home + "/.config");
  EXPECT_EQ(Get(TSpecialFolder::sfLocalAppData), Home + "/.local/share");
  EXPECT_EQ(Get(TSpecialFolder::sfCommonAppData), "/etc/xdg");
  ::setenv("XDG_CONFIG_HOME", "/srv/conf/", 1);
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // The trailing separator of XDG_CONFIG_HOME is dropped and the relative XDG_DATA_HOME is
  // ignored. fpDefault still gives the HOME-based folder while XDG_CONFIG_HOME is set.
  EXPECT_EQ(Get(TSpecialFolder::sfAppData), "/srv/conf");
  EXPECT_EQ(Get(TSpecialFolder::sfLocalAppData), Home + "/.local/share");
  EXPECT_EQ(Get(TSpecialFolder::sfAppData, TSpecialFolderPathKind::fpDefault), Home + "/.config");
}

#endif

} // namespace

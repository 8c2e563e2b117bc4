/*
 * Tests TSettingsData, which reads settings.ini from a folder when it is built and writes its
 * fields back with SaveSettings. Each test runs in a fresh temporary folder and reads or writes
 * the file's raw bytes directly. Several fields are the inverse of their keys: savetosource=0
 * reads as SaveInFollowingFolder 1. A save rewrites only the keys of the [settings] section and
 * keeps everything else. It replaces the file through a temporary. The tests break that
 * replacement at chosen points through the global hook set by platform::SetFaultHook.
 */
#include "settings/SettingsData.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/ChildProcess.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class SettingsDataTest : public ::testing::Test {
protected:
  // The hook is process-wide. A test that fails before its own reset would otherwise leave faults
  // switched on for the tests after it.
  void TearDown() override { platform::SetFaultHook(nullptr); }

  // The temporary folder as the UTF-16 string that the TSettingsData constructor takes.
  std::u16string FolderArg() const { return Temp.Wide(); }
  fs::path IniPath() const { return Folder / "settings.ini"; }
  void WriteIni(const std::string& Content) const {
    // Binary mode keeps "\r\n" in the content exactly as given, so line-end handling is tested on
    // every platform.
    std::ofstream(IniPath(), std::ios::binary) << Content;
  }
  std::string ReadIni() const {
    std::ifstream In(IniPath(), std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }

  TTestFolder Temp;
  // This reference binds to Temp's path. It depends on Temp being declared, and so constructed,
  // before it.
  const fs::path& Folder = Temp.Path();
};

TEST_F(SettingsDataTest, NoFileGivesDefaultsAndCreatesNothing) {
  // Building the object only reads the file. Every field takes its default, and the file is not
  // created.
  TSettingsData S(FolderArg());
  EXPECT_EQ(S.SaveInFollowingFolder, 0);
  EXPECT_EQ(S.PlaylistTitleFollowing, 0);
  EXPECT_EQ(S.RelativePaths, 0);
  EXPECT_EQ(S.DefaultPath, "");
  EXPECT_EQ(S.PlaylistTitle, "");
  EXPECT_FALSE(fs::exists(IniPath()));
}

// How a boolean key's value reads; the default of every boolean key is true.
TEST_F(SettingsDataTest, BooleanValuesReadAsIntegers) {
  // Each case is one line under [settings], read as the savetosource key, and whether that key
  // counts as true.
  struct Case {
    const char* Line; // nullptr: key missing
    bool Expected;
  };
  // From these rows: an integer is read after trimming blanks and quotes, in decimal or in hex
  // with a 0x or $ prefix, and any nonzero value is true. A value that is empty, not a whole
  // number ("yes", "0x", "1e") or too large keeps the default, which is true. Key names match in
  // any case.
  const Case Cases[] = {
      {nullptr, true},
      {"savetosource=yes", true},
      {"savetosource=", true},
      {"savetosource=0", false},
      {"savetosource=0x0", false},
      {"savetosource=$1F", true},
      {"savetosource=$0", false},
      {"savetosource=0X00", false},
      {"savetosource=2", true},
      {"savetosource=-1", true},
      {"savetosource=0x", true},
      {"savetosource= 0 ", false},
      {"SaveToSource=0", false},
      {"savetosource=\"0\"", false},
      {"savetosource=1e", true},
      {"savetosource=99999999999", true},
  };
  for (const Case& C : Cases) {
    // Each case rewrites the whole file, so no key survives from the previous case.
    WriteIni(std::string("[settings]\n") + (C.Line != nullptr ? C.Line : "") + "\n");
    TSettingsData S(FolderArg());
    // The field is the key inverted: a true savetosource gives SaveInFollowingFolder 0.
    EXPECT_EQ(S.SaveInFollowingFolder, C.Expected ? 0 : 1) << (C.Line ? C.Line : "(missing)");
  }
}

TEST_F(SettingsDataTest, ChoicesAreTheInverseOfTheKeys) {
  // The section name matches in any case and CRLF line ends are accepted. Blanks around a value
  // and single quotes around it are removed. everask is read, inverted, into
  // PlaylistTitleFollowing.
  WriteIni("[Settings]\r\nsavetosource=0\r\ndefaultpath = /music/lists \r\neverask=0\r\n"
           "playlisttitel='Best of'\r\nplaylistrelativ=0\r\n");
  TSettingsData S(FolderArg());
  EXPECT_EQ(S.SaveInFollowingFolder, 1);
  EXPECT_EQ(S.PlaylistTitleFollowing, 1);
  EXPECT_EQ(S.RelativePaths, 1); // "playlistrelativ=0" means relative paths
  EXPECT_EQ(S.DefaultPath, "/music/lists");
  EXPECT_EQ(S.PlaylistTitle, "Best of");

  WriteIni("[settings]\nplaylistrelativ=1\n");
  // Only the key is present, and playlistrelativ=1 gives RelativePaths 0.
  EXPECT_EQ(TSettingsData(FolderArg()).RelativePaths, 0);
}

TEST_F(SettingsDataTest, OnlyTheSettingsSectionCounts) {
  // The savetosource key under [other] is ignored, and so is a key commented out with ';'. That
  // leaves the default of 0. Only everask=0 inside [settings] takes effect.
  WriteIni("[other]\nsavetosource=0\n; comment\n[settings]\n;savetosource=0\neverask=0\n");
  TSettingsData S(FolderArg());
  EXPECT_EQ(S.SaveInFollowingFolder, 0);
  EXPECT_EQ(S.PlaylistTitleFollowing, 1);
}

// A new file gets the five keys in a fixed order with LF line ends. Each value is its field
// inverted where the key is inverted: SaveInFollowingFolder 1 writes savetosource=0, and
// PlaylistTitleFollowing 0 writes everask=1.
TEST_F(SettingsDataTest, NewFileHasTheKeysInOrder) {
  TSettingsData S(FolderArg());
  S.SaveInFollowingFolder = 1;
  S.DefaultPath = "/home/me/Lists";
  S.RelativePaths = 1;
  S.SaveSettings();
  EXPECT_EQ(ReadIni(), "[settings]\nsavetosource=0\ndefaultpath=/home/me/Lists\neverask=1\n"
                       "playlisttitel=\nplaylistrelativ=0\n");
}

TEST_F(SettingsDataTest, SavingKeepsOtherKeysSectionsAndLineEnds) {
  // The section is spelled "[SETTINGS]", the key is spelled "EverAsk", and the file uses CRLF
  // throughout.
  WriteIni("; my settings\r\n[window]\r\nleft=10\r\n\r\n[SETTINGS]\r\nEverAsk=1\r\n"
           "colour=blue\r\n\r\n[last]\r\nx=1\r\n");
  TSettingsData S(FolderArg());
  S.PlaylistTitleFollowing = 1;
  S.PlaylistTitle = "Road trip";
  S.SaveSettings();
  // The existing key is rewritten in place with a lowercase name. The unknown key "colour" stays.
  // The missing keys are added after the section's last key and before its blank line, using the
  // file's CRLF ends. The comment and the other sections are untouched.
  EXPECT_EQ(ReadIni(),
            "; my settings\r\n[window]\r\nleft=10\r\n\r\n[SETTINGS]\r\neverask=0\r\n"
            "colour=blue\r\nsavetosource=1\r\ndefaultpath=\r\nplaylisttitel=Road trip\r\n"
            "playlistrelativ=1\r\n\r\n[last]\r\nx=1\r\n");
}

TEST_F(SettingsDataTest, TextsComeBackAsWritten) {
  TSettingsData S(FolderArg());
  S.SaveInFollowingFolder = 1;
  // Leading and trailing blanks and double quotes are exactly what the reader strips. They still
  // come back unchanged after a save and a fresh load.
  S.DefaultPath = " /music with blanks/ ";
  S.PlaylistTitle = "\"quoted\"";
  S.SaveSettings();
  TSettingsData Again(FolderArg());
  EXPECT_EQ(Again.DefaultPath, " /music with blanks/ ");
  EXPECT_EQ(Again.PlaylistTitle, "\"quoted\"");
}

TEST_F(SettingsDataTest, LongValuesAreCutAt2047Characters) {
  // A 3000-character value reads back as its first 2047 characters.
  WriteIni("[settings]\nplaylisttitel=" + std::string(3000, 'a') + "\n");
  EXPECT_EQ(TSettingsData(FolderArg()).PlaylistTitle, std::string(2047, 'a'));
}

TEST_F(SettingsDataTest, WriteFailureNamesTheFile) {
  const fs::path Missing = Folder / "gone";
  // A folder that does not exist, so the file cannot be created.
  TSettingsData S(Missing.u16string() + platform::PathSeparator);
  S.SaveInFollowingFolder = 1;
  try {
    S.SaveSettings();
    FAIL() << "no error";
  } catch (const EIniFileException& E) {
    // The error names the full path of the file that could not be written.
    EXPECT_EQ(std::string(E.what()), "Unable to write to " + (Missing / "settings.ini").string());
  }
  // A failed save leaves the fields as they were, and it does not create the missing folder.
  EXPECT_EQ(S.SaveInFollowingFolder, 1);
  EXPECT_FALSE(fs::exists(Missing));
}

// Whatever step of the replacement fails, the old file stays whole and no temporary is left.
TEST_F(SettingsDataTest, FailedWriteStepsLeaveTheOldFileIntact) {
  const std::string Old = "[settings]\nsavetosource=1\ndefaultpath=/old\n";
  for (auto Point : {platform::TFaultPoint::fpCreate, platform::TFaultPoint::fpWrite,
                     platform::TFaultPoint::fpFlush, platform::TFaultPoint::fpRename}) {
    WriteIni(Old);
    TSettingsData S(FolderArg());
    S.DefaultPath = "/new";
    // A lambda that captures nothing cannot see a normal local, so the failing point is kept in a
    // static local that the lambda can reach without a capture.
    static platform::TFaultPoint Failing;
    Failing = Point;
    platform::SetFaultHook([](platform::TFaultPoint P) { return P == Failing; });
    EXPECT_THROW(S.SaveSettings(), EIniFileException) << static_cast<int>(Point);
    platform::SetFaultHook(nullptr);
    EXPECT_EQ(ReadIni(), Old);
    // Exactly one entry remains, settings.ini itself, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
  }
}

TEST_F(SettingsDataTest, AnUnreadableFileIsNeverOverwritten) {
  const std::string Old = "[settings]\nsavetosource=0\n[mine]\nkept=1\n";
  WriteIni(Old);
  // Making the open step fail makes the existing file unreadable to the constructor.
  platform::SetFaultHook(
      [](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpOpen; });
  TSettingsData S(FolderArg()); // unreadable: defaults
  EXPECT_EQ(S.SaveInFollowingFolder, 0);
  // The file could not be read, so a save refuses to write. Writing would lose the [mine] section
  // that it never saw.
  EXPECT_THROW(S.SaveSettings(), EIniFileException);
  platform::SetFaultHook(nullptr);
  EXPECT_EQ(ReadIni(), Old);
}

#ifndef _WIN32
// A settings.ini that is a link (to a shared file, through a chain) stays a link: the save
// replaces its target whole, and a failed save leaves the target as it was.
TEST_F(SettingsDataTest, SavingThroughALinkReplacesItsTarget) {
  // This builds the chain settings.ini -> shared/hop.ini -> shared/deeper/real.ini. Both links are
  // relative, and each one resolves from the folder it lies in.
  const fs::path Shared = Folder / "shared";
  fs::create_directories(Shared / "deeper");
  const fs::path Target = Shared / "deeper" / "real.ini";
  const std::string Old = "[settings]\nsavetosource=1\n[mine]\nkept=1\n";
  std::ofstream(Target, std::ios::binary) << Old;
  fs::create_symlink("deeper/real.ini", Shared / "hop.ini");
  fs::create_symlink("shared/hop.ini", IniPath());
  const auto ReadTarget = [&] {
    std::ifstream In(Target, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  };
  const auto Entries = [](const fs::path& Dir) {
    return std::distance(fs::directory_iterator(Dir), fs::directory_iterator());
  };

  // Each fault is tried against the untouched target. The count of entries in "deeper" shows that
  // no temporary is left beside the target, where the replacement is made.
  for (auto Point : {platform::TFaultPoint::fpCreate, platform::TFaultPoint::fpWrite,
                     platform::TFaultPoint::fpRename}) {
    // A fresh object for each fault point, read through the links from the unchanged target.
    TSettingsData S(FolderArg());
    static platform::TFaultPoint Failing;
    Failing = Point;
    platform::SetFaultHook([](platform::TFaultPoint P) { return P == Failing; });
    EXPECT_THROW(S.SaveSettings(), EIniFileException) << static_cast<int>(Point);
    platform::SetFaultHook(nullptr);
    EXPECT_EQ(ReadTarget(), Old);
    EXPECT_EQ(Entries(Shared / "deeper"), 1);
  }

  TSettingsData S(FolderArg());
  S.SaveInFollowingFolder = 1;
  S.DefaultPath = "/lists";
  // The successful save goes through both links. It replaces real.ini's content, keeps its [mine]
  // section, and keeps both links as links.
  S.SaveSettings();
  EXPECT_TRUE(fs::is_symlink(IniPath()));
  EXPECT_EQ(fs::read_symlink(IniPath()), "shared/hop.ini");
  EXPECT_TRUE(fs::is_symlink(Shared / "hop.ini"));
  EXPECT_EQ(ReadTarget(), "[settings]\nsavetosource=0\ndefaultpath=/lists\neverask=1\n"
                          "playlisttitel=\nplaylistrelativ=1\n[mine]\nkept=1\n");
  EXPECT_EQ(Entries(Folder), 2);            // the link and the shared folder
  EXPECT_EQ(Entries(Shared / "deeper"), 1); // no temporary left beside the target
  EXPECT_EQ(TSettingsData(FolderArg()).DefaultPath, "/lists");

  // A link to a file not there yet creates it; a chain that never ends is refused.
  fs::remove(Target);
  // With the target removed, the save creates real.ini at the end of the chain and leaves the link
  // in place.
  TSettingsData(FolderArg()).SaveSettings();
  EXPECT_TRUE(fs::is_regular_file(Target));
  EXPECT_TRUE(fs::is_symlink(IniPath()));
  fs::remove(Shared / "hop.ini");
  // hop.ini now points back to settings.ini, so following the chain never reaches a file.
  fs::create_symlink("../settings.ini", Shared / "hop.ini");
  EXPECT_THROW(TSettingsData(FolderArg()).SaveSettings(), EIniFileException);
  EXPECT_TRUE(fs::is_symlink(IniPath()));
}
#endif

// A new file gets a subfolders key only once the field is set. After that, turning it off writes
// subfolders=0 instead of dropping the key.
TEST_F(SettingsDataTest, IncludeSubFoldersIsOffUntilSetAndThenKept) {
  TSettingsData S(FolderArg());
  EXPECT_FALSE(S.IncludeSubFolders);
  S.IncludeSubFolders = true;
  S.SaveSettings();
  EXPECT_EQ(ReadIni(), "[settings]\nsavetosource=1\ndefaultpath=\neverask=1\n"
                       "playlisttitel=\nplaylistrelativ=1\nsubfolders=1\n");
  TSettingsData Again(FolderArg());
  EXPECT_TRUE(Again.IncludeSubFolders);
  // Turned off, the key says so rather than vanishing.
  Again.IncludeSubFolders = false;
  Again.SaveSettings();
  EXPECT_NE(ReadIni().find("subfolders=0\n"), std::string::npos);
  EXPECT_FALSE(TSettingsData(FolderArg()).IncludeSubFolders);
}

// minutesseconds follows the same rule as subfolders. A file saved with the field never set holds
// only the five older keys.
TEST_F(SettingsDataTest, MinutesSecondsIsOffUntilSetAndThenKept) {
  TSettingsData S(FolderArg());
  EXPECT_FALSE(S.ShowMinutesSeconds);
  S.SaveSettings();
  EXPECT_EQ(ReadIni().find("minutesseconds"), std::string::npos); // an older file's keys only
  S.ShowMinutesSeconds = true;
  S.SaveSettings();
  EXPECT_EQ(ReadIni(), "[settings]\nsavetosource=1\ndefaultpath=\neverask=1\n"
                       "playlisttitel=\nplaylistrelativ=1\nminutesseconds=1\n");
  TSettingsData Again(FolderArg());
  EXPECT_TRUE(Again.ShowMinutesSeconds);
  // Setting one of the two newer flags does not turn on the other.
  EXPECT_FALSE(Again.IncludeSubFolders);
  Again.ShowMinutesSeconds = false;
  Again.SaveSettings();
  EXPECT_NE(ReadIni().find("minutesseconds=0\n"), std::string::npos);
  EXPECT_FALSE(TSettingsData(FolderArg()).ShowMinutesSeconds);
}

#ifndef _WIN32
// A settings.ini that is a link to itself, or a loop of links by absolute paths, names no file:
// the save ends at once with the error and the links stay as they were.
TEST_F(SettingsDataTest, SavingThroughALinkThatNeverEndsFailsAtOnce) {
  const fs::path Other = Folder / "other.ini";
  // Each case is a name for the trace and the links to create, each given with the path it points
  // to.
  struct {
    const char* What;
    std::vector<std::pair<fs::path, fs::path>> Links; // link, what it points to
  } Cases[] = {
      {"a link to itself", {{IniPath(), "settings.ini"}}},
      {"a loop of absolute links", {{IniPath(), Other}, {Other, IniPath()}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    for (const auto& [Link, To] : C.Links) {
      // Any link left from the previous case is removed first, so create_symlink does not fail on
      // an existing entry.
      fs::remove(Link);
      fs::create_symlink(To, Link);
    }
    // The save runs in a child process. An alarm stops it after 10 seconds if it never ends, so a
    // hanging save cannot block the test run. The child returns an empty string only when the
    // expected error with the file's path was thrown.
    const std::string Result = testchild::Run([&]() -> std::string {
      ::alarm(10); // a save that never ends is killed here
      try {
        TSettingsData S(FolderArg());
        S.DefaultPath = "/lists";
        S.SaveSettings();
        return "saved";
      } catch (const EIniFileException& E) {
        return std::string(E.what()) == "Unable to write to " + IniPath().string()
                   ? ""
                   : std::string("another error: ") + E.what();
      }
    });
    EXPECT_EQ(Result, "");
    for (const auto& [Link, To] : C.Links) {
      EXPECT_TRUE(fs::is_symlink(Link));
      EXPECT_EQ(fs::read_symlink(Link), To);
    }
    // The folder holds only the case's links, with no target file and no temporary created.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(C.Links.size()));
  }
}
#endif

} // namespace

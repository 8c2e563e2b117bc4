/*
 * Tests FindSongs, which lists the songs under a source folder, optionally going down through its
 * subfolders, and returns them as a TFoundSongs. The result holds the folders that contain songs,
 * each song's full and relative name, the subfolders that were skipped with their reasons, and any
 * error with the source itself. It also tests platform::FolderIdentity, which tells whether two
 * paths name the same folder. The fixture creates files in a temporary folder, and Native turns
 * the cases' '/' into the platform's separator. Tests that rely on listing order, links or
 * permission bits run only outside Windows.
 */
#include "functions/SongDiscovery.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/ChildProcess.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class SongDiscoveryTest : public ::testing::Test {
protected:
  void File(const std::string& Relative) {
    const fs::path Path = Folder.Path() / Relative;
    fs::create_directories(Path.parent_path());
    // Each file gets one byte of content; the test cares only that the file exists.
    std::ofstream(Path) << "x";
  }
  // The source folder in the system's encoding, without a trailing separator. Expected full paths
  // add Sep() themselves.
  std::string Source() const { return platform::WideToSystem(Folder.Path().u16string()); }
  std::string Sep() const {
    return std::string(1, static_cast<char>(fs::path::preferred_separator));
  }
  std::string Native(std::string Path) const {
    for (char& C : Path)
      if (C == '/')
        C = Sep()[0];
    return Path;
  }

  TTestFolder Folder;
};

#ifndef _WIN32
// Linux lists in name order; Windows in its file system's own order.
TEST_F(SongDiscoveryTest, FolderByFolderInTheListingsOrder) {
  // These names include files that are not songs, a folder named like a song, and a folder holding
  // no song at all.
  for (const char* Name :
       {"b.mp3", "A.MP3", "notes.txt", "Zeta/02.mp3", "Zeta/01.mp3", "alpha/Live/x.mp3",
        "alpha/y.mp3", "alpha/Live/Deeper/z.mp3", "empty/readme.txt", "folder.mp3/inside.mp3"})
    File(Name);
  // The expected order is the source's own songs first, then each subfolder depth-first, with a
  // folder's songs before its subfolders. "alpha", "folder.mp3" and "Zeta" come in that order,
  // which is not plain byte order. ".MP3" counts as a song in any case. "folder.mp3" is a folder
  // to go into, not a song.
  const std::vector<std::string> Expected = {"A.MP3",
                                             "b.mp3",
                                             "alpha/y.mp3",
                                             "alpha/Live/x.mp3",
                                             "alpha/Live/Deeper/z.mp3",
                                             "folder.mp3/inside.mp3",
                                             "Zeta/01.mp3",
                                             "Zeta/02.mp3"};

  const TFoundSongs Tree = FindSongs(Source(), true);
  std::vector<std::string> Names = Tree.RelativeNames();
  ASSERT_EQ(Names.size(), Expected.size());
  for (std::size_t i = 0; i < Expected.size(); ++i) {
    EXPECT_EQ(Names[i], Native(Expected[i])) << i;
    EXPECT_EQ(Tree.Songs()[i], Source() + Sep() + Native(Expected[i])) << i;
  }
  EXPECT_TRUE(Tree.Skipped.empty());
  EXPECT_TRUE(Tree.SourceError.empty());
  // Folders without songs are not listed; the source comes first with an empty relative name.
  ASSERT_EQ(Tree.Folders.size(), 6u);
  EXPECT_EQ(Tree.Folders[0].Relative, "");

  // Off: the source folder's own songs only, as before.
  const TFoundSongs Flat = FindSongs(Source() + Sep(), false);
  EXPECT_EQ(Flat.RelativeNames(), (std::vector<std::string>{"A.MP3", "b.mp3"}));
  EXPECT_EQ(Flat.Songs().front(), Source() + Sep() + "A.MP3");
}

#endif

TEST_F(SongDiscoveryTest, EverySongOfTheTreeOnceWithItsRelativeName) {
  for (const char* Name : {"top.mp3", "A/a.mp3", "A/Deep/d.mp3", "B/b.mp3", "B/notes.txt"})
    File(Name);
  std::vector<std::string> Names = FindSongs(Source(), true).RelativeNames();
  // The result is sorted here because the listing order differs between platforms.
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{Native("A/Deep/d.mp3"), Native("A/a.mp3"),
                                             Native("B/b.mp3"), "top.mp3"}));
  // One folder by two paths is one folder, two folders are two; a file is no folder.
  platform::TFolderId Once, Again;
  std::string Reason;
  ASSERT_TRUE(platform::FolderIdentity(Folder.Wide(), Once, Reason)) << Reason;
  // "A/.." is the source folder reached by another path.
  ASSERT_TRUE(platform::FolderIdentity(Folder.Wide(u"A/.."), Again, Reason)) << Reason;
  EXPECT_TRUE(Once == Again);
  ASSERT_TRUE(platform::FolderIdentity(Folder.Wide(u"A"), Again, Reason)) << Reason;
  EXPECT_FALSE(Once == Again);
  // A file is not a folder. The call fails and fills in a reason.
  EXPECT_FALSE(platform::FolderIdentity(Folder.Wide(u"top.mp3"), Again, Reason));
  EXPECT_FALSE(Reason.empty());
}

TEST_F(SongDiscoveryTest, AMissingSourceSaysWhy) {
  // A missing source yields no folders and an error message.
  const TFoundSongs Found = FindSongs(Source() + Sep() + "gone", true);
  EXPECT_TRUE(Found.Folders.empty());
  EXPECT_FALSE(Found.SourceError.empty());
  const TFoundSongs Flat = FindSongs(Source() + Sep() + "gone", false);
  EXPECT_FALSE(Flat.SourceError.empty());
  // An empty folder is no error.
  EXPECT_TRUE(FindSongs(Source(), false).SourceError.empty());
}

#ifndef _WIN32
TEST_F(SongDiscoveryTest, AFolderReachedTwiceIsReadOnceAndLoopsEnd) {
  File("Album/01.mp3");
  File("Other/02.mp3");
  // "Again" leads to Album, and "Up" leads from inside Album back to the source, which forms a
  // loop. "Broken" points to nothing.
  fs::create_directory_symlink(Folder.Path() / "Album", Folder.Path() / "Again");
  fs::create_directory_symlink(Folder.Path(), Folder.Path() / "Album" / "Up"); // a loop
  fs::create_directory_symlink(Folder.Path() / "nowhere", Folder.Path() / "Broken");
  const TFoundSongs Found = FindSongs(Source(), true);
  // "Again" sorts before "Album": the first way to a folder is the one that lists it.
  EXPECT_EQ(Found.RelativeNames(), (std::vector<std::string>{"Again/01.mp3", "Other/02.mp3"}));
  // The dangling "Broken" link is not reported as a skipped folder.
  EXPECT_TRUE(Found.Skipped.empty());
}

TEST_F(SongDiscoveryTest, UnreadableFoldersAreSkippedAndNamed) {
  File("Open/01.mp3");
  File("Closed/02.mp3");
  File("Closed/Inner/03.mp3");
  File("Shut/04.mp3");
  fs::permissions(Folder.Path() / "Closed", fs::perms::none);
  // "Shut" can be entered but not listed.
  fs::permissions(Folder.Path() / "Shut", fs::perms::owner_exec);
  // The check runs in a child process so that dropping root rights there does not affect the test
  // process. The drop is needed because root ignores permission bits.
  const std::string Result = testchild::Run([&]() -> std::string {
    if (::geteuid() == 0 && ::setuid(65534) != 0)
      return "cannot drop rights";
    const TFoundSongs Found = FindSongs(Source(), true);
    if (Found.RelativeNames() != std::vector<std::string>{"Open/01.mp3"})
      return "songs: " + std::to_string(Found.SongCount());
    // Skipped folders come in listing order, each with its full path.
    if (Found.Skipped.size() != 2 || Found.Skipped[0].Path != Source() + "/Closed" ||
        Found.Skipped[1].Path != Source() + "/Shut")
      return "skipped: " + std::to_string(Found.Skipped.size());
    if (Found.Skipped[0].Reason != "Permission denied")
      return "reason: " + Found.Skipped[0].Reason;
    // The source itself unreadable is the source's error, not a skipped folder.
    const TFoundSongs Closed = FindSongs(Source() + "/Closed", false);
    if (Closed.SourceError != "Permission denied" || !Closed.Skipped.empty())
      return "source: " + Closed.SourceError;
    return "";
  });
  // Full permissions are restored so the temporary folder can be removed afterwards.
  fs::permissions(Folder.Path() / "Closed", fs::perms::owner_all);
  fs::permissions(Folder.Path() / "Shut", fs::perms::owner_all);
  EXPECT_EQ(Result, "");
}
#endif

} // namespace

/*
 * Tests RelativePathLines, which turns the paths of songs in a source folder into playlist lines
 * written relative to the destination folder the playlist is saved in. It covers the Windows and
 * Linux path styles, and also FileNamePart. Each case is one source, one destination and the line
 * expected for a song "a.mp3" lying directly in the source. LineFor builds that song's full path
 * and checks that exactly one line comes back. The tables pin down several rules: how far up the
 * line climbs, how case is compared, and which pairs of folders give the song's absolute path
 * unchanged.
 */
#include "functions/RelativePaths.h"

#include <gtest/gtest.h>

namespace {

// Expected values are given in the test's own style: backslashes for Windows, slashes for Linux.
struct TRelativeCase {
  const char* Source;
  const char* Destination;
  const char* Line; // for a song a.mp3 in Source
};

std::string LineFor(const TRelativeCase& C, TPathStyle Style) {
  // The separator must match the style under test, because RelativePathLines is told the style
  // rather than taking it from the platform it runs on.
  const char Sep = Style == TPathStyle::psWindows ? '\\' : '/';
  std::string Song = C.Source;
  // A source that already ends in the separator, such as "C:\\" or "/", gets no second one, so the
  // song becomes "C:\\a.mp3" rather than "C:\\\\a.mp3".
  if (Song.empty() || Song.back() != Sep)
    Song += Sep;
  Song += "a.mp3";
  const auto Lines = RelativePathLines(C.Source, C.Destination, {Song}, Style);
  // One song in must give one line out; the lines match the input songs one for one.
  EXPECT_EQ(Lines.size(), 1u);
  // An empty result gives an empty string, so a wrong count fails the comparison below instead of
  // indexing past the end.
  return Lines.empty() ? std::string() : Lines[0];
}

// Folders are compared without regard to case, but the source keeps its own spelling
// ("c:\\music\\rock" gives "..\\rock\\a.mp3"). Worked example: "C:\\Music" against
// "C:\\Lists\\2008" share only "C:\\", so the line climbs two levels and then goes down:
// "..\\..\\Music\\a.mp3". Three kinds of pair give the absolute path unchanged: another drive,
// another UNC share, or a destination that is not absolute. "Musicals" is not inside "Music", so
// names match only as whole folders.
TEST(RelativePathsTest, WindowsStyleFollowsTheDriveAndFolderRules) {
  const TRelativeCase Cases[] = {
      {"C:\\Music\\Rock", "C:\\Music\\Rock", "a.mp3"},
      {"C:\\Music", "C:\\Music\\Lists", "..\\a.mp3"},
      {"C:\\Music\\Rock\\Live", "C:\\Music", "Rock\\Live\\a.mp3"},
      {"C:\\Music\\Rock", "C:\\Music\\Lists", "..\\Rock\\a.mp3"},
      {"C:\\Music", "C:\\Lists\\2008", "..\\..\\Music\\a.mp3"},
      {"C:\\", "C:\\Lists", "..\\a.mp3"},
      {"C:\\Music", "C:\\", "Music\\a.mp3"},
      {"c:\\music\\rock", "C:\\MUSIC\\Lists", "..\\rock\\a.mp3"},
      {"C:\\Music", "D:\\Lists", "C:\\Music\\a.mp3"},
      {"C:\\Musicals", "C:\\Music", "..\\Musicals\\a.mp3"},
      {"C:\\Music\\", "C:\\Music\\Lists\\", "..\\a.mp3"},
      {"\\\\server\\share\\Music", "\\\\SERVER\\share\\Lists", "..\\Music\\a.mp3"},
      {"\\\\server\\share\\Music", "\\\\server\\other\\Lists", "\\\\server\\share\\Music\\a.mp3"},
      {"C:\\Music", "Lists", "C:\\Music\\a.mp3"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(LineFor(C, TPathStyle::psWindows), C.Line) << C.Source << " -> " << C.Destination;
}

// The same shapes as the Windows table, but here a doubled slash counts as one. If either folder
// is not absolute, the song path is returned as it is.
TEST(RelativePathsTest, LinuxStyleComparesFolderNamesWithTheirCase) {
  const TRelativeCase Cases[] = {
      {"/Music/Rock", "/Music/Rock", "a.mp3"},
      {"/Music", "/Music/Lists", "../a.mp3"},
      {"/Music/Rock/Live", "/Music", "Rock/Live/a.mp3"},
      {"/Music/Rock", "/Music/Lists", "../Rock/a.mp3"},
      {"/Music", "/Lists/2008", "../../Music/a.mp3"},
      {"/", "/Lists", "../a.mp3"},
      {"/Music", "/", "Music/a.mp3"},
      {"/Musicals", "/Music", "../Musicals/a.mp3"},
      {"/Music/", "/Music/Lists/", "../a.mp3"},
      {"/Music//Rock", "/Music/Rock", "a.mp3"},
      // "music" and "Music" are two folders on Linux.
      {"/music/rock", "/Music/Lists", "../../music/rock/a.mp3"},
      {"/home/u/Music", "/home/u/music", "../Music/a.mp3"},
      // A folder that is not absolute gives absolute (unchanged) lines.
      {"Music", "/Lists", "Music/a.mp3"},
      {"/Music", "Lists", "/Music/a.mp3"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(LineFor(C, TPathStyle::psLinux), C.Line) << C.Source << " -> " << C.Destination;
}

TEST(RelativePathsTest, EverySongKeepsItsOrderAndOnlyItsFileName) {
  // Lines come back in the order of the songs. Each line keeps the song's full file name, blanks
  // included.
  const auto Lines = RelativePathLines("/m/rock", "/m/lists", {"/m/rock/b.mp3", "/m/rock/a b.mp3"},
                                       TPathStyle::psLinux);
  EXPECT_EQ(Lines, (std::vector<std::string>{"../rock/b.mp3", "../rock/a b.mp3"}));
  // "C:a.mp3" has no backslash, yet the drive and colon are still cut off.
  EXPECT_EQ(FileNamePart("C:a.mp3", TPathStyle::psWindows), "a.mp3");
  EXPECT_EQ(FileNamePart("/x/y.mp3", TPathStyle::psLinux), "y.mp3");
}

} // namespace

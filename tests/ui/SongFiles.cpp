/*
 * Builds MP3 files from the fixtures under TAMBORIL_SOURCE_DIR/tests/data. MakeLongSong writes one
 * fixture Copies times in a row, MakeSong copies a named one, and both pass the result to Tag.
 * FileBytes reads a whole file back for byte comparisons.
 */
#include "tests/ui/SongFiles.h"

#include "mp3/ID3v2Tag.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
void Tag(const fs::path& Path, const TSongTexts& Texts) {
  // With all four texts empty no tag is written, so an untagged song stays a byte copy of its
  // fixture; a failed tag write is a non-fatal test failure, and the path is still returned.
  if ((Texts.Album + Texts.Title + Texts.Artist + Texts.Year).empty())
    return;
  TID3v2Tag Tag;
  Tag.SetAlbum(Texts.Album);
  Tag.SetTitle(Texts.Title);
  Tag.SetArtist(Texts.Artist);
  Tag.SetYear(Texts.Year);
  EXPECT_EQ(Tag.WriteToFile(Path.u16string()), 0) << Path;
}
} // namespace

fs::path MakeLongSong(const fs::path& Folder, const std::string& Name, int Copies,
                      const TSongTexts& Texts) {
  std::ifstream In(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data/cbr16_8000_mono.mp3",
                   std::ios::binary);
  // If the fixture cannot be opened, the iterators read nothing, Frames is empty and so is the
  // song.
  const std::string Frames((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const fs::path Path = Folder / Name;
  {
    // The inner scope closes Out, flushing every copy, before Tag opens the file to write its tag;
    // a Copies of zero or less leaves an empty file.
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    for (int I = 0; I < Copies; ++I)
      Out << Frames;
  }
  Tag(Path, Texts);
  return Path;
}

fs::path MakeSong(const fs::path& Folder, const std::string& Name, const std::string& Fixture,
                  const TSongTexts& Texts) {
  const fs::path Path = Folder / Name;
  // Overwriting lets a test make the same name twice.
  fs::copy_file(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data" / Fixture, Path,
                fs::copy_options::overwrite_existing);
  Tag(Path, Texts);
  return Path;
}

std::string FileBytes(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  // A missing file reads as an empty string.
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

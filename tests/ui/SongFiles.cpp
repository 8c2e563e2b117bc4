#include "tests/ui/SongFiles.h"

#include "mp3/ID3v2Tag.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

fs::path MakeSong(const fs::path& Folder, const std::string& Name, const std::string& Fixture,
                  const TSongTexts& Texts) {
  const fs::path Path = Folder / Name;
  fs::copy_file(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data" / Fixture, Path,
                fs::copy_options::overwrite_existing);
  if (!(Texts.Album + Texts.Title + Texts.Artist + Texts.Year).empty()) {
    TID3v2Tag Tag;
    Tag.SetAlbum(Texts.Album);
    Tag.SetTitle(Texts.Title);
    Tag.SetArtist(Texts.Artist);
    Tag.SetYear(Texts.Year);
    EXPECT_EQ(Tag.WriteToFile(Path.u16string()), 0) << Path;
  }
  return Path;
}

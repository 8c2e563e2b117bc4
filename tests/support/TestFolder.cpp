/*
 * Creates a folder with a random 64-bit number in its name under the system's temporary folder,
 * tries up to 100 names before throwing, and removes the folder with its contents on destruction,
 * ignoring errors. Wide adds the trailing separator.
 */
#include "support/TestFolder.h"

#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TTestFolder::TTestFolder() {
  std::random_device Seed;
  std::mt19937_64 Random(Seed());
  const fs::path Base = fs::temp_directory_path();
  // create_directory reports false when the name exists: never share a folder with anyone.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const fs::path Candidate = Base / ("tamboril-test-" + std::to_string(Random()));
    if (fs::create_directory(Candidate)) {
      Folder = Candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a test folder in " + Base.string());
}

TTestFolder::~TTestFolder() {
  std::error_code Ignored;
  fs::remove_all(Folder, Ignored);
}

std::u16string TTestFolder::Wide() const {
  return (Folder / "").u16string();
}

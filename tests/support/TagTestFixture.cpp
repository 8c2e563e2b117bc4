#include "support/TagTestFixture.h"

#include "mp3/ErrorReport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

void TagFileTest::SetUp() {
  Temp = Dir / "tmp";
  std::filesystem::create_directory(Temp);
  if (const char* Old = std::getenv("TMPDIR"))
    SavedTmpDir = Old;
  ::setenv("TMPDIR", Temp.c_str(), 1);
  SetErrorReporter([this](const std::string& Caption, const std::string& Text) {
    Reports.push_back(Caption + ": " + Text);
  });
}

void TagFileTest::TearDown() {
  SetErrorReporter({});
  if (SavedTmpDir)
    ::setenv("TMPDIR", SavedTmpDir->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

std::vector<std::string> TagFileTest::SongFolderNames() const {
  auto Names = Dir.Names();
  Names.erase(std::remove(Names.begin(), Names.end(), "tmp"), Names.end());
  return Names;
}

std::vector<std::string> TagFileTest::TempNames() const {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Temp))
    Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

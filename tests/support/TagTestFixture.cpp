/*
 * Points the system's temporary folder at a "tmp" folder inside the scratch folder for each test,
 * and collects error reports in Reports rather than showing them. SetUp stores each
 * temporary-folder variable's old value, or its absence, in Saved before overwriting it. TearDown
 * drops the reporter and puts every variable back, unsetting those that were absent.
 * SongFolderNames lists the scratch folder without "tmp", and TempNames lists what was left in
 * "tmp".
 */
#include "support/TagTestFixture.h"

#include "mp3/ErrorReport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The variables that name the system's temporary folder: GetTempPathW reads TMP, then TEMP.
#ifdef _WIN32
const char* const TempVariables[] = {"TMP", "TEMP"};
#else
const char* const TempVariables[] = {"TMPDIR"};
#endif

// An empty optional removes the variable rather than setting it to an empty value.
void SetVariable(const char* Name, const std::optional<std::string>& Value) {
#ifdef _WIN32
  // The C runtime keeps a copy of its own; the system's temporary folder comes from the process
  // environment.
  ::_putenv_s(Name, Value ? Value->c_str() : "");
  ::SetEnvironmentVariableA(Name, Value ? Value->c_str() : nullptr);
#else
  if (Value)
    ::setenv(Name, Value->c_str(), 1);
  else
    ::unsetenv(Name);
#endif
}

} // namespace

void TagFileTest::SetUp() {
  Temp = Dir / "tmp";
  std::filesystem::create_directory(Temp);
  for (const char* Name : TempVariables) {
    const char* Old = std::getenv(Name);
    // Saved before SetVariable overwrites it, so TearDown can restore the value the test found.
    Saved.emplace_back(Name, Old ? std::optional<std::string>(Old) : std::nullopt);
    SetVariable(Name, Temp);
  }
  SetErrorReporter([this](const std::string& Caption, const std::string& Text) {
    Reports.push_back(Caption + ": " + Text);
  });
}

void TagFileTest::TearDown() {
  SetErrorReporter({});
  for (const auto& [Name, Value] : Saved)
    SetVariable(Name, Value);
  Saved.clear();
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
  // directory_iterator yields entries in no fixed order, so the names are sorted before tests
  // compare them with a fixed list.
  std::sort(Names.begin(), Names.end());
  return Names;
}

#pragma once
// A test fixture for tag writing: a scratch folder for songs, the system's temporary folder
// pointed at a folder of its own (so that leftover temporary files can be counted), and error
// reports collected instead of printed.

#include "support/TagBytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TagFileTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Names in the scratch folder other than the temporary folder; names in the temporary folder.
  std::vector<std::string> SongFolderNames() const;
  std::vector<std::string> TempNames() const;

  testfiles::TScratch Dir;
  std::string Temp;
  std::vector<std::string> Reports;

private:
  std::vector<std::pair<const char*, std::optional<std::string>>> Saved;
};

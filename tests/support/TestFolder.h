#pragma once
// A fresh, empty folder in the system's temporary folder for one test, removed with everything in
// it when the test ends. The same code on Linux and Windows (no mkdtemp there).

#include <filesystem>
#include <string>

class TTestFolder {
public:
  TTestFolder();
  ~TTestFolder();
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;

  const std::filesystem::path& Path() const { return Folder; }
  // The folder as the platform layer takes it, with the system's trailing separator.
  std::u16string Wide() const;
  // A name inside the folder.
  std::u16string Wide(const std::u16string& Name) const { return Wide() + Name; }

private:
  std::filesystem::path Folder;
};

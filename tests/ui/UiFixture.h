#pragma once
// What every window test needs: a program folder of its own (with or without "settings.ini"),
// the globals the program creates before its windows, the scripted dialogs, and a way to act
// on a modal window once it is shown.

#include "tests/ui/ScriptedDialogs.h"
#include "tests/ui/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class UiTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // (Re)creates Settings from the program folder, as the program does at start.
  void LoadSettings();
  // The program's windows in the program's order; only the main window is shown.
  void CreateWindows();
  // Destroys the windows as the program does at its end.
  void DestroyWindows();
  void WriteSettings(const std::string& Content) const;
  std::string ReadSettings() const;
  std::filesystem::path MakeFolder(const std::string& Name) const;
  // Every row of the main window's song table, cells joined by "|".
  static std::vector<std::string> Rows();
  // Saves a PNG of the widget under the build's screenshot folder.
  static void SaveScreenshot(QWidget* Widget, const std::string& FileName);

  std::filesystem::path Root;          // a fresh temporary folder
  std::filesystem::path ProgramFolder; // Root/program, where "settings.ini" lives
  TScriptedDialogs Dialogs;
  // The main window's player: scripted unless a test installs another factory before
  // CreateWindows (SetMediaPlayerFactory(nullptr) gives the real one).
  TScriptedPlayer* Player = nullptr;
};

// Runs Action on the next modal window once it is shown (from inside its exec()); the test fails
// when none has shown by its end.
void WhenModalShown(std::function<void(QWidget*)> Action);

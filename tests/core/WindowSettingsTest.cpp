/*
 * Exercises loading and saving of the window's place, maximized state, column widths and sort
 * order in an ini file. Each test writes settings.ini raw into a temporary folder and works
 * through TIniFile on that same file. It then reads the bytes back, so a save is checked down to
 * untouched lines and line endings.
 */
#include "settings/WindowSettings.h"
#include "settings/IniFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class WindowSettingsTest : public ::testing::Test {
protected:
  void Write(const std::string& Content) const {
    std::ofstream(Temp.Path() / "settings.ini", std::ios::binary) << Content;
  }
  std::string Read() const {
    std::ifstream In(Temp.Path() / "settings.ini", std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  TTestFolder Temp;
  // Members are built in declaration order, so Temp exists before Ini is given a path inside it.
  TIniFile Ini{Temp.Wide(u"settings.ini")};
};

TEST_F(WindowSettingsTest, KeysThatAreMissingOrBadGiveTheWindowsOwn) {
  // Keys of other settings come first, so the window keys are read from among lines they do not
  // own.
  const std::string Older = "[settings]\nsavetosource=1\ndefaultpath=\neverask=1\n";
  struct Case {
    std::string Keys;
    TWindowSettings Expected;
  };
  // An empty expectation is the default-constructed settings. A width of 0 or a left of "x" drops
  // the whole place, not only that key.
  const Case Cases[] = {
      {"", {}},
      {"windowleft=-40\nwindowtop=30\nwindowwidth=900\nwindowheight=700\nwindowmaximized=1\n"
       "columnwidths=20,300,50,160,170,150,60\nsortorder=-year\n",
       {TWindowPlace{-40, 30, 900, 700}, true, {20, 300, 50, 160, 170, 150, 60}, "-year"}},
      // A place needs all four numbers and a size; widths are all positive numbers or none.
      {"windowleft=10\nwindowtop=10\nwindowwidth=900\n", {}},
      {"windowleft=10\nwindowtop=10\nwindowwidth=0\nwindowheight=700\n", {}},
      {"windowleft=x\nwindowtop=10\nwindowwidth=900\nwindowheight=700\n", {}},
      {"columnwidths=20,,50\n", {}},
      {"columnwidths=20,-5,50\n", {}},
      {"columnwidths=wide\n", {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Keys);
    Write(Older + C.Keys);
    EXPECT_EQ(LoadWindowSettings(Ini), C.Expected);
  }
}

TEST_F(WindowSettingsTest, AFileStaysAsItWasUntilSomethingChanges) {
  const std::string Older = "[settings]\r\nsavetosource=0\r\n; kept\r\nplaylisttitel=Mix\r\n";
  Write(Older);
  const TWindowSettings Stored = LoadWindowSettings(Ini);
  // Passing the loaded settings as both old and new changes nothing, so the comment, the unknown
  // key and the CRLF endings stay byte for byte.
  SaveWindowSettings(Ini, Stored, Stored);
  EXPECT_EQ(Read(), Older);

  TWindowSettings Moved = Stored;
  Moved.Place = TWindowPlace{5, 6, 1000, 800};
  Moved.ColumnWidths = {20, 215, 50, 160, 170, 150, 80};
  Moved.Order = "length";
  // Once anything differs, every window key is written, windowmaximized=0 too though it did not
  // change. The keys are appended after the kept lines with CRLF endings.
  SaveWindowSettings(Ini, Stored, Moved);
  EXPECT_EQ(Read(), Older + "windowleft=5\r\nwindowtop=6\r\nwindowwidth=1000\r\n"
                            "windowheight=800\r\nwindowmaximized=0\r\n"
                            "columnwidths=20,215,50,160,170,150,80\r\nsortorder=length\r\n");
  EXPECT_EQ(LoadWindowSettings(Ini), Moved);

  // Back to the folder's order: the key says so instead of keeping the old order.
  TWindowSettings Unsorted = Moved;
  Unsorted.Order.clear();
  // Moved is given as the stored state, so the cleared order counts as a change and is written.
  SaveWindowSettings(Ini, Moved, Unsorted);
  EXPECT_EQ(LoadWindowSettings(Ini), Unsorted);
}

} // namespace

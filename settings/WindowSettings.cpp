/*
 * Reads and writes the main window's remembered state in the "settings" section of an ini file.
 * Number and Widths turn key texts into integers through ParseIniInteger. LoadWindowSettings keeps
 * a place only when all four numbers are present and the size is positive. SaveWindowSettings
 * writes the keys only when the state differs from what was loaded.
 */
#include "settings/WindowSettings.h"

#include "settings/IniFile.h"

#include <sstream>

namespace {

const std::string Section = "settings";

std::optional<int> Number(const TIniFile& Ini, const char* Key) {
  const std::optional<std::string> Value = Ini.ReadValue(Section, Key);
  return Value ? ParseIniInteger(*Value) : std::nullopt;
}

std::vector<int> Widths(const std::string& Text) {
  std::vector<int> Result;
  std::stringstream List(Text);
  std::string Item;
  while (std::getline(List, Item, ',')) {
    const std::optional<int> Width = ParseIniInteger(Item);
    // A single bad or non-positive item drops the whole list, so "100,0,80" gives no widths and
    // the table keeps its own. An empty text gives an empty list.
    if (!Width || *Width <= 0)
      return {};
    Result.push_back(*Width);
  }
  return Result;
}

} // namespace

TWindowSettings LoadWindowSettings(const TIniFile& Ini) {
  TWindowSettings Result;
  const auto Left = Number(Ini, "windowleft");
  const auto Top = Number(Ini, "windowtop");
  const auto Width = Number(Ini, "windowwidth");
  const auto Height = Number(Ini, "windowheight");
  if (Left && Top && Width && Height && *Width > 0 && *Height > 0)
    Result.Place = TWindowPlace{*Left, *Top, *Width, *Height};
  Result.Maximized = Ini.ReadBool(Section, "windowmaximized", false);
  Result.ColumnWidths = Widths(Ini.ReadString(Section, "columnwidths", ""));
  Result.Order = Ini.ReadString(Section, "sortorder", "");
  return Result;
}

void SaveWindowSettings(TIniFile& Ini, const TWindowSettings& Stored,
                        const TWindowSettings& State) {
  // Comparing with Stored first keeps a file without these keys unchanged until something actually
  // changes.
  if (State == Stored)
    return;
  // Without a place, the four position keys are not written, and whatever the file held for them
  // stays.
  if (State.Place) {
    Ini.WriteString(Section, "windowleft", std::to_string(State.Place->Left));
    Ini.WriteString(Section, "windowtop", std::to_string(State.Place->Top));
    Ini.WriteString(Section, "windowwidth", std::to_string(State.Place->Width));
    Ini.WriteString(Section, "windowheight", std::to_string(State.Place->Height));
  }
  Ini.WriteBool(Section, "windowmaximized", State.Maximized);
  std::string Widths;
  for (const int Width : State.ColumnWidths)
    Widths += (Widths.empty() ? "" : ",") + std::to_string(Width);
  Ini.WriteString(Section, "columnwidths", Widths);
  Ini.WriteString(Section, "sortorder", State.Order);
}

// The tag object and its texts: finding, reading and changing the frames the windows use.
#include "mp3/ID3v2Tag.h"

#include "mp3/ErrorReport.h"
#include "mp3/ResultCodes.h"

#include <algorithm>
#include <exception>

// Sets the tag's flag as well as each frame's, so frames that SetText creates later copy false.
TID3v2Tag::TID3v2Tag() {
  SetAutoCorrectCodepage(false);
}

// Back to an empty version-3 tag: every frame is dropped and padding and cluster sizing are on
// again.
void TID3v2Tag::Clear() {
  Version = 3;
  Revision = 0;
  TagSize = 0;
  WrittenSize = 0;
  Padding = 0;
  Exists = false;
  Unsynchronised = false;
  Compressed = false;
  ExtendedHeader = false;
  Experimental = false;
  FooterPresent = false;
  UnknownFlags = false;
  UsePadding = true;
  UseClusterSize = true;
  Frames.clear();
}

// Empty for a row past the table or a version outside 2 to 4; for a version without that frame the
// table's "---" or "----" comes back as it stands.
std::string TID3v2Tag::FrameIDOf(uint8_t Row) const {
  if (Row >= ID3v2FrameTableSize || Version < 2 || Version > 4)
    return {};
  const char* ID = ID3v2FrameTable[Row].IDs[Version];
  return ID != nullptr ? std::string(ID) : std::string();
}

int TID3v2Tag::FindFrame(uint8_t Row) const {
  return FindFrameID(FrameIDOf(Row));
}

// Returns the first match only, so of duplicate frames the later ones are never found here.
int TID3v2Tag::FindFrameID(const std::string& ID) const {
  for (std::size_t i = 0; i < Frames.size(); ++i)
    if (Frames[i]->FrameID == ID)
      return static_cast<int>(i);
  return -1;
}

// A failure while a deferred body is read or decoded is reported and gives empty text.
std::u16string TID3v2Tag::GetText(uint8_t Row) const {
  try {
    const int i = FindFrame(Row);
    return i >= 0 ? Frames[static_cast<std::size_t>(i)]->GetText() : std::u16string();
  } catch (const std::exception& E) {
    ReportError("Error", E.what());
    return {};
  }
}

// For a version-3 tag, whose year frame (row 5) is TYER, this is TDRC, and the reverse for version
// 4; version 2 has none.
const char* TID3v2Tag::OtherYearID() const {
  return Version == 3 ? "TDRC" : Version == 4 ? "TYER" : nullptr;
}

bool TID3v2Tag::Shown(const std::string& ID) const {
  for (const uint8_t Row : {2, 3, 4, 5})
    if (ID == FrameIDOf(Row))
      return true;
  const char* Other = OtherYearID();
  return Other != nullptr && ID == Other;
}

// The other version's year frame is read only when the tag's own one is absent.
std::u16string TID3v2Tag::GetYear() const {
  const char* Other = OtherYearID();
  if (FindFrame(5) >= 0 || Other == nullptr)
    return GetText(5);
  try {
    const int i = FindFrameID(Other);
    return i >= 0 ? Frames[static_cast<std::size_t>(i)]->GetText() : std::u16string();
  } catch (const std::exception& E) {
    ReportError("Error", E.what());
    return {};
  }
}

// Stops at the first body that cannot be loaded; the bodies loaded before it stay loaded.
uint8_t TID3v2Tag::LoadDeferredBodies() {
  for (auto& Frame : Frames)
    if (!Frame->LoadBody())
      return rcReadFailed;
  return rcOk;
}

void TID3v2Tag::SetAutoCorrectCodepage(bool Value) {
  AutoCorrectCodepage = Value;
  for (auto& Frame : Frames)
    Frame->AutoCorrectCodepage = Value;
}

void TID3v2Tag::SetText(uint8_t Row, const std::u16string& Value) {
  try {
    const std::string ID = FrameIDOf(Row);
    // Only text frames are set: a row the version lacks ("---") or a row outside the table ("")
    // stops here.
    if (ID.size() < 3 || ID[0] != 'T')
      return;
    const int i = FindFrame(Row);
    if (i >= 0) {
      // An empty value removes the first frame with this identifier.
      if (Value.empty())
        Frames.erase(Frames.begin() + i);
      else
        Frames[static_cast<std::size_t>(i)]->SetText(Value);
      return;
    }
    if (Value.empty())
      return;
    // Each frame keeps its own copies of the text settings, so a new one takes the tag's.
    auto Frame = std::make_unique<TID3v2Frame>(ID, Version);
    Frame->AlwaysWriteUnicode = AlwaysWriteUnicode;
    Frame->CodePage = CodePage;
    Frame->AutoCorrectCodepage = AutoCorrectCodepage;
    Frame->SetText(Value);
    Frames.push_back(std::move(Frame));
  } catch (const std::exception& E) {
    ReportError("Error Error", E.what());
  }
}

namespace {

bool IsBlank(char16_t C) {
  return C <= u' ';
}

std::u16string Trimmed(const std::u16string& Value) {
  std::size_t First = 0;
  std::size_t Last = Value.size();
  while (First < Last && IsBlank(Value[First]))
    ++First;
  while (Last > First && IsBlank(Value[Last - 1]))
    --Last;
  return Value.substr(First, Last - First);
}

// A decimal integer with an optional sign, any number of leading zeros allowed; 0 when the text
// is anything else. Values past the year range are only known to be large.
int64_t IntegerOrZero(const std::u16string& Text) {
  // The cap keeps the sum from overflowing: "123456" stops at 10000 and is then rejected as a
  // year.
  constexpr int64_t Large = 10000;
  const bool Signed = !Text.empty() && (Text[0] == u'-' || Text[0] == u'+');
  const std::size_t First = Signed ? 1 : 0;
  if (First == Text.size())
    return 0;
  int64_t Value = 0;
  for (std::size_t i = First; i < Text.size(); ++i) {
    if (Text[i] < u'0' || Text[i] > u'9')
      return 0;
    Value = std::min(Value * 10 + (Text[i] - u'0'), Large);
  }
  return Text[0] == u'-' ? -Value : Value;
}

} // namespace

// For example, " 7 " becomes "0007", while "0", "-5", "abc" or "12345" give empty text, which
// removes the year frame.
void TID3v2Tag::SetYear(const std::u16string& Value) {
  std::u16string Year = Trimmed(Value);
  const int64_t N = IntegerOrZero(Year);
  if (N <= 0 || N >= 10000)
    Year.clear();
  else if (Year.size() < 4)
    Year.insert(0, 4 - Year.size(), u'0');
  SetText(5, Year);
  // One year afterwards: the other version's frame would otherwise still show where ours is
  // absent, or contradict it for other readers.
  if (const char* Other = OtherYearID())
    std::erase_if(Frames, [&](const auto& Frame) { return Frame->FrameID == Other; });
}

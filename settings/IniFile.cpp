/*
 * Reads and writes an INI file by reading the whole file again on every call; TIniFile keeps only
 * its path. ReadValue finds the first section of the given name and the first matching key in it,
 * and the typed readers add their defaults on top of it. WriteString loads all lines, replaces or
 * adds the key in the first matching section, joins the lines with the file's own line end and
 * hands the text to ReplaceWith. ReplaceWith writes a numbered file beside the end of any symbolic
 * link chain and renames it over that target. Every failure on the write path ends in
 * WriteFailed's exception.
 */
#include "settings/IniFile.h"

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace {

// Counted in bytes of UTF-8. Truncated cuts at a sequence boundary, so a value can come out a few
// bytes shorter.
constexpr std::size_t MaxValueLength = 2047;

// Only spaces and tabs count as blanks, and an all-blank string gives an empty one: " a=b\t" gives
// "a=b".
std::string Trim(const std::string& S) {
  const auto First = S.find_first_not_of(" \t");
  if (First == std::string::npos)
    return {};
  const auto Last = S.find_last_not_of(" \t");
  return S.substr(First, Last - First + 1);
}

// Only ASCII letters are folded, and other bytes must match exactly. The four-iterator std::equal
// gives false for names of different lengths.
bool SameName(const std::string& A, const std::string& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
    auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
    return Lower(X) == Lower(Y);
  });
}

bool IsQuote(char C) {
  return C == '"' || C == '\'';
}

bool Quoted(const std::string& S) {
  // A lone quote is not a pair, and the closing quote must be the same kind: 'a' counts, 'a" does
  // not.
  return S.size() >= 2 && IsQuote(S.front()) && S.back() == S.front();
}

// A section header's name, or nothing for other lines.
std::optional<std::string> SectionOf(const std::string& Line) {
  const std::string T = Trim(Line);
  if (T.empty() || T.front() != '[')
    return std::nullopt;
  const auto Close = T.find(']');
  // Without "]" the rest of the line is the name ("[abc" gives "abc"). Text after "]" is ignored,
  // so "[ Main ] x" gives "Main".
  return Trim(T.substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
}

// Key and raw value of a "key=value" line; nothing for comments and lines without "=".
std::optional<std::pair<std::string, std::string>> KeyValueOf(const std::string& Line) {
  const std::string T = Trim(Line);
  // A line starting with "[" is a header even when it holds "=", so "[a=b]" is never read as a
  // key.
  if (T.empty() || T.front() == ';' || T.front() == '[')
    return std::nullopt;
  // The first "=" splits the line, so a value may contain "=": "k = a=b" gives key "k" and value
  // "a=b".
  const auto Eq = T.find('=');
  if (Eq == std::string::npos)
    return std::nullopt;
  return std::make_pair(Trim(T.substr(0, Eq)), Trim(T.substr(Eq + 1)));
}

// Cuts to at most Max bytes without splitting a UTF-8 sequence.
std::string Truncated(std::string S, std::size_t Max) {
  if (S.size() <= Max)
    return S;
  std::size_t Cut = Max;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls before a sequence's first
  // byte. S[Cut] is in range because S.size() > Max. With Max 2047 and a 2-byte character at
  // 2046..2047, Cut becomes 2046.
  while (Cut > 0 && (static_cast<unsigned char>(S[Cut]) & 0xC0) == 0x80)
    --Cut;
  S.resize(Cut);
  return S;
}

// Blanks at either end would be trimmed and a quoted value unquoted on reading: one pair of
// quotes around such a value brings it back as written.
std::string EncodeValue(const std::string& Value) {
  // An empty value is written bare; "k=" reads back as empty anyway.
  if (Value.empty())
    return Value;
  const bool Blank =
      Value.front() == ' ' || Value.front() == '\t' || Value.back() == ' ' || Value.back() == '\t';
  // Already-quoted values are wrapped too, so writing 'x' stores "'x'" in double quotes, and
  // reading removes only the outer pair.
  return Blank || Quoted(Value) ? '"' + Value + '"' : Value;
}

// The file a write replaces: the end of a chain of symbolic links, so that a link stays a link
// and its target gets the new text. Nothing when the chain does not end.
std::optional<std::u16string> WriteTarget(const std::u16string& Path) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  // On Windows the UTF-16 path goes to std::filesystem as it is; elsewhere it is converted to the
  // system's 8-bit encoding first.
  fs::path Current(Path);
#else
  fs::path Current(platform::WideToSystem(Path));
#endif
  std::error_code Error;
  // A loop of links or a failing read_symlink yields nothing, so the write fails instead of
  // turning a link into a plain file. The limit is 40 hops.
  for (int Hops = 0; fs::is_symlink(Current, Error); ++Hops) {
    const fs::path Link = fs::read_symlink(Current, Error);
    if (Error || Hops == 40)
      return std::nullopt;
    // A relative link target is taken from the link's own folder: a link "/a/b.ini" holding
    // "c.ini" leads to "/a/c.ini".
    Current = Link.is_absolute() ? Link : Current.parent_path() / Link;
  }
#ifdef _WIN32
  return Current.u16string();
#else
  return platform::SystemToWide(Current.string());
#endif
}

} // namespace

TIniFile::TIniFile(std::u16string FileName) : Path(std::move(FileName)) {}

std::optional<std::vector<std::string>> TIniFile::ReadLines(bool* UsesCrLf) const {
  // A missing file gives nothing, which the readers turn into their defaults.
  if (!platform::FileExists(Path))
    return std::nullopt;
  std::string Content;
  try {
    TFileStream In(Path, TFileMode::fmOpenRead);
    // The whole file is read at once; a size that cannot be allocated ends in bad_alloc and gives
    // nothing.
    Content.resize(static_cast<std::size_t>(In.Size()));
    In.ReadBuffer(Content.data(), Content.size());
  } catch (const EStreamError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  // A final line end yields no empty last line: "a\nb\n" gives {"a","b"}, while "a\n\nb" keeps the
  // empty middle line.
  while (Start < Content.size()) {
    auto End = Content.find('\n', Start);
    if (End == std::string::npos)
      End = Content.size();
    std::string Line = Content.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') {
      Line.pop_back();
      // Only the first line decides the style, so a file whose first line ends in CRLF is
      // rewritten entirely in CRLF.
      if (UsesCrLf != nullptr && Lines.empty())
        *UsesCrLf = true;
    }
    Lines.push_back(std::move(Line));
    Start = End + 1;
  }
  return Lines;
}

std::optional<std::string> TIniFile::ReadValue(const std::string& Section,
                                               const std::string& Key) const {
  const auto Lines = ReadLines();
  if (!Lines)
    return std::nullopt;
  bool InSection = false;
  bool SeenSection = false;
  for (const std::string& Line : *Lines) {
    // The scan stops at the first header after the matching section. In "[a] x=1 [b] [a] y=2",
    // reading a/y stops at [b] and returns nothing.
    if (auto Name = SectionOf(Line)) {
      // The first section of that name is the one read, as with the profile functions.
      if (InSection)
        break;
      InSection = !SeenSection && SameName(*Name, Section);
      SeenSection = SeenSection || InSection;
      continue;
    }
    if (!InSection)
      continue;
    // KeyValueOf skips comments and lines without "=". The first matching key in the section wins.
    if (auto Pair = KeyValueOf(Line); Pair && SameName(Pair->first, Key)) {
      std::string Value = Pair->second;
      // Only one pair is removed, so a value wrapped in two pairs of quotes comes back wrapped in
      // one.
      if (Quoted(Value))
        Value = Value.substr(1, Value.size() - 2);
      return Truncated(std::move(Value), MaxValueLength);
    }
  }
  return std::nullopt;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const {
  return ReadValue(Section, Key).value_or(Default);
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default) const {
  const auto Value = ReadValue(Section, Key);
  if (!Value)
    return Default;
  // A value that is present but not an integer, such as "yes", gives Default, just as a missing
  // key does.
  return ParseIniInteger(*Value).value_or(Default);
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
  // Any non-zero integer is true, so "2" and "$FF" both read as true. Text like "true" is not an
  // integer and gives Default.
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key,
                           const std::string& Value) {
  bool CrLf = false;
  std::vector<std::string> Lines;
  // A missing file starts empty. A file that exists but cannot be read makes the write fail.
  if (platform::FileExists(Path)) {
    auto Old = ReadLines(&CrLf);
    // Writing without the old contents would lose every other key and section.
    if (!Old)
      WriteFailed();
    Lines = std::move(*Old);
  }
  // The key is written as given, not trimmed. EncodeValue quotes values that reading would
  // otherwise change.
  const std::string NewLine = Key + "=" + EncodeValue(Value);

  std::size_t SectionLine = Lines.size();
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    // The first header of that name is chosen, matching the section ReadValue reads. SectionLine
    // stays Lines.size() when there is none.
    if (auto Name = SectionOf(Lines[i]); Name && SameName(*Name, Section)) {
      SectionLine = i;
      break;
    }
  }
  if (SectionLine == Lines.size()) {
    // A new section goes at the end of the file.
    Lines.push_back("[" + Section + "]");
    Lines.push_back(NewLine);
  } else {
    std::size_t LastEntry = SectionLine; // the last non-blank line of the section
    bool Replaced = false;
    // Only lines up to the next header belong to the section.
    for (std::size_t i = SectionLine + 1; i < Lines.size() && !SectionOf(Lines[i]); ++i) {
      if (auto Pair = KeyValueOf(Lines[i]); Pair && SameName(Pair->first, Key)) {
        Lines[i] = NewLine;
        Replaced = true;
        break;
      }
      // Comment lines count as entries, but blank ones do not. The new key therefore goes before
      // the blank lines that separate this section from the next one.
      if (!Trim(Lines[i]).empty())
        LastEntry = i;
    }
    if (!Replaced)
      Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(LastEntry) + 1, NewLine);
  }

  std::string Content;
  // Every line, the last one included, gets a line end.
  for (const std::string& Line : Lines)
    Content += Line + (CrLf ? "\r\n" : "\n");
  ReplaceWith(Content);
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
  WriteString(Section, Key, Value ? "1" : "0");
}

void TIniFile::ReplaceWith(const std::string& Content) const {
  const std::optional<std::u16string> Found = WriteTarget(Path);
  if (!Found)
    WriteFailed();
  const std::u16string& Target = *Found;
  std::u16string Temp;
  // Picks the first of Target.new0 to Target.new99 that is neither a file nor a folder. If all are
  // taken, the write fails.
  for (int Attempt = 0; Attempt < 100 && Temp.empty(); ++Attempt) {
    const std::u16string Candidate =
        Target + u".new" + platform::Utf8ToUtf16(std::to_string(Attempt));
    if (!platform::FileExists(Candidate) && !platform::DirectoryExists(Candidate))
      Temp = Candidate;
  }
  if (Temp.empty())
    WriteFailed();
  bool Created = false;
  bool Written = false;
  try {
    TFileStream Out(Temp, TFileMode::fmCreateNew);
    // Created records that this call made the file, so only a file it made is deleted on failure.
    Created = true;
    Out.WriteBuffer(Content.data(), Content.size());
    // An EStreamError from any of these steps leaves Written false.
    Out.Flush();
    Out.Close();
    Written = true;
  } catch (const EStreamError&) {
  }
  if (!Written) {
    if (Created)
      platform::DeleteFile(Temp);
    WriteFailed();
  }
  // A new file has no permissions to copy from.
  if (platform::FileExists(Target))
    platform::CopyPermissions(Target, Temp);
  if (!platform::ReplaceFile(Temp, Target)) {
    // The numbered file is removed so no ".newN" file is left beside the target.
    platform::DeleteFile(Temp);
    WriteFailed();
  }
}

void TIniFile::WriteFailed() const {
  throw EIniFileException("Unable to write to " + platform::WideToSystem(Path));
}

std::optional<int> ParseIniInteger(const std::string& Text) {
  std::string S = Text;
  // "0x" becomes "$" only when something follows and the text starts with it. "-0x10" keeps its
  // "x" and fails as decimal, while "-$10" gives -16.
  if (S.size() > 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X'))
    S = std::string(1, '$').append(Text, 2, std::string::npos);
  std::size_t i = 0;
  bool Negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-'))
    Negative = S[i++] == '-';
  const bool Hex = i < S.size() && S[i] == '$';
  if (Hex)
    ++i;
  // A bare sign or a bare "$" has no digits and gives nothing.
  if (i >= S.size())
    return std::nullopt;
  uint64_t N = 0;
  for (; i < S.size(); ++i) {
    const char C = S[i];
    int Digit;
    if (C >= '0' && C <= '9')
      Digit = C - '0';
    else if (Hex && C >= 'a' && C <= 'f')
      Digit = C - 'a' + 10;
    else if (Hex && C >= 'A' && C <= 'F')
      Digit = C - 'A' + 10;
    else
      return std::nullopt;
    // N is checked after every digit, so it stays far below the uint64 limit.
    N = N * (Hex ? 16 : 10) + static_cast<uint64_t>(Digit);
    // Hexadecimal fills all 32 bits (FFFFFFFF is -1); decimal stays within the int range.
    if (N > (Hex ? 0xFFFFFFFFull : 0x80000000ull))
      return std::nullopt;
  }
  // Hex is read as a 32-bit two's-complement value: "$FFFFFFFF" is -1 and "$80000000" is
  // INT32_MIN. The decimal limit 2147483648 exists so that "-2147483648" fits.
  int64_t Value = Hex ? static_cast<int32_t>(static_cast<uint32_t>(N)) : static_cast<int64_t>(N);
  if (Negative)
    Value = -Value;
  if (Value < INT32_MIN || Value > INT32_MAX)
    return std::nullopt;
  return static_cast<int>(Value);
}

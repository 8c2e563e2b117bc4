#pragma once
// A small INI file reader and writer with the rules of the Windows profile functions: section
// and key names without letter case, blanks around names and values trimmed, one pair of
// surrounding quotes removed on reading, lines starting with ";" are comments. A write keeps
// every other line as it was and replaces the file whole: a new file is written beside it and
// renamed over it, so a failed write leaves the old file untouched.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class EIniFileException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TIniFile {
public:
  explicit TIniFile(std::u16string FileName);

  const std::u16string& FileName() const { return Path; }

  // The value, or nothing when the file, the section or the key is missing. At most 2047
  // characters are read, as the profile functions do.
  std::optional<std::string> ReadValue(const std::string& Section, const std::string& Key) const;
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const;
  // Decimal, or hexadecimal with "$", "0x" or "0X"; Default when missing or not an integer.
  int ReadInteger(const std::string& Section, const std::string& Key, int Default) const;
  bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;

  // Throw EIniFileException "Unable to write to <file>" when the file cannot be replaced.
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  void WriteBool(const std::string& Section, const std::string& Key, bool Value);

private:
  // The file's lines without line ends; nothing when the file is missing or unreadable.
  std::optional<std::vector<std::string>> ReadLines(bool* UsesCrLf = nullptr) const;
  void ReplaceWith(const std::string& Content) const;
  [[noreturn]] void WriteFailed() const;

  std::u16string Path;
};

// Parses an integer as the INI reader does: decimal with an optional sign, or hexadecimal
// after "$" ("0x"/"0X" count as "$" when digits follow). Nothing for anything else or overflow.
std::optional<int> ParseIniInteger(const std::string& Text);

#pragma once
// The playlist's text-file handle: bound to a name, created empty, opened for appending, written
// line by line and closed. Every failure raises EInOutError. It sits on the platform's file
// stream, so a fifo or a folder in the file's place is refused, never waited on, and tests can
// make any step fail.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class TFileStream;

class EInOutError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TTextFile {
public:
  TTextFile();
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  // Binds the handle to a file name (the system's 8-bit string).
  void Assign(const std::string& FileName);
  // Creates the file empty (an existing one is cut to length zero) and leaves it open.
  void Rewrite();
  // Opens the bound file for writing at its end.
  void Append();
  // Writes Line and CR LF; each line reaches the file before the call returns.
  void WriteLine(std::string_view Line);
  void Close();

  const std::string& FileName() const { return Name; }
  bool IsOpen() const { return Stream != nullptr; }

private:
  [[noreturn]] void Fail(const char* What, const std::exception* Cause = nullptr);

  std::string Name;
  std::unique_ptr<TFileStream> Stream;
  std::string Line; // reused buffer: the line and its CR LF go out in one write
};

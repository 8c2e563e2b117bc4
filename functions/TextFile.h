#pragma once
// The playlist's text-file handle: bound to a name, created empty, opened for appending, written
// line by line and closed. Every failure raises EInOutError.

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

class EInOutError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TTextFile {
public:
  // Binds the handle to a file name (the system's 8-bit string).
  void Assign(const std::string& FileName);
  // Creates the file empty (an existing one is cut to length zero) and leaves it open.
  void Rewrite();
  // Opens the bound file for writing at its end.
  void Append();
  // Writes Line and CR LF.
  void WriteLine(std::string_view Line);
  void Close();

  const std::string& FileName() const { return Name; }
  bool IsOpen() const { return Stream.is_open(); }

private:
  void Open(std::ios::openmode Mode);
  [[noreturn]] void Fail(const char* What);

  std::string Name;
  std::ofstream Stream;
};

#include "functions/TextFile.h"

#include "platform/Text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

void TTextFile::Assign(const std::string& FileName) { Name = FileName; }

void TTextFile::Open(std::ios::openmode Mode) {
  if (Stream.is_open())
    Stream.close();
  Stream.clear();
  errno = 0;
  Stream.open(std::filesystem::path(platform::SystemToWide(Name)), Mode | std::ios::binary);
  if (!Stream.is_open())
    Fail("Cannot open file");
}

void TTextFile::Rewrite() { Open(std::ios::out | std::ios::trunc); }

void TTextFile::Append() { Open(std::ios::out | std::ios::app); }

void TTextFile::WriteLine(std::string_view Line) {
  if (!Stream.is_open())
    Fail("File not open");
  errno = 0;
  Stream.write(Line.data(), static_cast<std::streamsize>(Line.size()));
  Stream.write("\r\n", 2);
  if (!Stream)
    Fail("Cannot write to file");
}

void TTextFile::Close() {
  if (!Stream.is_open())
    return;
  errno = 0;
  Stream.close();
  if (Stream.fail())
    Fail("Cannot write to file");
}

void TTextFile::Fail(const char* What) {
  std::string Text = std::string(What) + " \"" + Name + "\"";
  if (errno != 0)
    Text += std::string(": ") + std::strerror(errno);
  throw EInOutError(Text);
}

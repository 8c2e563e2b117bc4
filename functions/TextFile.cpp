#include "functions/TextFile.h"

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

TTextFile::TTextFile() = default;

TTextFile::~TTextFile() = default;

void TTextFile::Assign(const std::string& FileName) {
  Name = FileName;
}

void TTextFile::Rewrite() {
  Stream.reset();
  const std::u16string Wide = platform::SystemToWide(Name);
  try {
    if (platform::FileExists(Wide)) {
      Stream = std::make_unique<TFileStream>(Wide, TFileMode::fmOpenReadWrite);
      Stream->Truncate();
    } else {
      // Exclusive: whatever else holds the name (a folder, a fifo) makes this fail.
      Stream = std::make_unique<TFileStream>(Wide, TFileMode::fmCreateNew);
    }
  } catch (const std::exception& E) {
    Stream.reset();
    Fail("Cannot create file", &E);
  }
}

void TTextFile::Append() {
  Stream.reset();
  try {
    Stream =
        std::make_unique<TFileStream>(platform::SystemToWide(Name), TFileMode::fmOpenReadWrite);
    Stream->Seek(Stream->Size());
  } catch (const std::exception& E) {
    Stream.reset();
    Fail("Cannot open file", &E);
  }
}

void TTextFile::WriteLine(std::string_view Text) {
  if (!Stream)
    Fail("File not open");
  Line.assign(Text);
  Line += "\r\n";
  try {
    Stream->WriteBuffer(Line.data(), Line.size());
  } catch (const std::exception& E) {
    Fail("Cannot write to file", &E);
  }
}

void TTextFile::Close() {
  if (!Stream)
    return;
  // The handle is closed whatever the outcome; a failed close still raises.
  std::unique_ptr<TFileStream> Closing = std::move(Stream);
  try {
    Closing->Close();
  } catch (const std::exception& E) {
    Fail("Cannot close file", &E);
  }
}

void TTextFile::Fail(const char* What, const std::exception* Cause) {
  std::string Text = std::string(What) + " \"" + Name + "\"";
  if (Cause != nullptr) {
    // The stream's text ends with the system's reason ("...: File name too long"); the name is
    // already said.
    const std::string Reason = Cause->what();
    const auto Colon = Reason.rfind(": ");
    Text += ": " + (Colon == std::string::npos ? Reason : Reason.substr(Colon + 2));
  }
  throw EInOutError(Text);
}

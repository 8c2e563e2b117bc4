// Reads a tag from arbitrary bytes, asks for the four texts and writes the tag back into a
// memory copy. Nothing may crash, hang or allocate far beyond the input's size.
#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "platform/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetErrorReporter([](const std::string&, const std::string&) {});
  // The writer's tag buffer is a temporary file; keep them out of the shared temporary folder.
  static std::string Folder = "/tmp/tamboril-fuzz-XXXXXX";
  if (::mkdtemp(Folder.data()) != nullptr) {
    ::setenv("TMPDIR", Folder.c_str(), 1);
    std::atexit([] { ::rmdir(Folder.c_str()); });
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  TMemoryStream Stream(std::vector<uint8_t>(Data, Data + Size));
  TID3v2Tag Tag;
  Tag.ReadFromStream(Stream);
  const std::u16string Texts = Tag.GetTitle() + Tag.GetArtist() + Tag.GetAlbum() + Tag.GetYear();
  if (Size > 0 && (Data[Size - 1] & 1) != 0)
    Tag.SetTitle(Texts.substr(0, 40));
  TMemoryStream Out(std::vector<uint8_t>(Data, Data + Size));
  Tag.WriteToStream(Out);
  // What was written must read back.
  TID3v2Tag Again;
  Again.ReadFromStream(Out);
  return 0;
}

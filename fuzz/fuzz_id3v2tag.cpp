// Reads a tag from arbitrary bytes, asks for the four texts and writes the tag back into a
// memory copy. Nothing may crash, hang or allocate far beyond the input's size. Read through a
// file instead, where large bodies stay on disk until the write, the tag must show and write
// exactly the same.
#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "platform/MemoryStream.h"
#include "platform/Text.h"

#include <cstdio>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Folder = "/tmp/tamboril-fuzz-XXXXXX";

struct TOutcome {
  std::u16string Texts;
  uint8_t Written = 0;
  std::vector<uint8_t> Bytes;
};

TOutcome ReadAndWrite(TID3v2Tag& Tag, const uint8_t* Data, std::size_t Size) {
  TOutcome O;
  O.Texts = Tag.GetTitle() + Tag.GetArtist() + Tag.GetAlbum() + Tag.GetYear();
  if (Size > 0 && (Data[Size - 1] & 1) != 0)
    Tag.SetTitle(O.Texts.substr(0, 40));
  TMemoryStream Out(std::vector<uint8_t>(Data, Data + Size));
  Tag.UseClusterSize = false; // the same padding whatever file name the tag was read from
  O.Written = Tag.WriteToStream(Out);
  O.Bytes = std::move(Out.Data());
  return O;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetErrorReporter([](const std::string&, const std::string&) {});
  // The writer's tag buffer is a temporary file; keep them out of the shared temporary folder.
  if (::mkdtemp(Folder.data()) != nullptr) {
    ::setenv("TMPDIR", Folder.c_str(), 1);
    std::atexit([] {
      ::unlink((Folder + "/input.mp3").c_str());
      ::rmdir(Folder.c_str());
    });
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  TMemoryStream Stream(std::vector<uint8_t>(Data, Data + Size));
  TID3v2Tag Tag;
  const uint8_t Read = Tag.ReadFromStream(Stream);
  const TOutcome InMemory = ReadAndWrite(Tag, Data, Size);
  // What was written must read back.
  TMemoryStream Written(InMemory.Bytes);
  TID3v2Tag Again;
  Again.ReadFromStream(Written);

  if (Size > 0 && (Data[Size - 1] & 2) != 0) {
    const std::string Name = Folder + "/input.mp3";
    if (FILE* F = std::fopen(Name.c_str(), "wb")) {
      const bool Whole = std::fwrite(Data, 1, Size, F) == Size;
      if (std::fclose(F) == 0 && Whole) {
        TID3v2Tag FromFile;
        const uint8_t FileRead = FromFile.ReadFromFile(platform::SystemToWide(Name));
        const TOutcome Through = ReadAndWrite(FromFile, Data, Size);
        if (FileRead != Read || Through.Texts != InMemory.Texts ||
            Through.Written != InMemory.Written || Through.Bytes != InMemory.Bytes)
          std::abort();
      }
    }
  }
  return 0;
}

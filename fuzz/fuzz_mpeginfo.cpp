// Any bytes through the MPEG stream reader: it must return a result code, never crash or hang.
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/MemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The first byte picks the start position, so that scans from inside the stream run too; a
  // leading tag is scanned from its start, where it is skipped.
  std::vector<uint8_t> Bytes(Data, Data + Size);
  TMemoryStream Stream(std::move(Bytes));
  if (Size > 0 && Data[0] != 'I')
    Stream.Seek(Data[0] % 8);
  TMpegInfo Info;
  const uint8_t Result = Info.LoadFromStream(Stream);
  if (Result != rcOk && Result != rcNoMpegFrame)
    std::abort(); // memory never fails to read
  if (Result == rcOk &&
      (Info.FirstHeaderPosition < 0 || Info.FirstHeaderPosition + 4 > Info.FileSize ||
       Info.Duration < 0 || Info.Bitrate == 0))
    std::abort();
  return 0;
}

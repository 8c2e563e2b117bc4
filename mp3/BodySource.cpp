/*
 * Reads a stored frame body's bytes back from its source file on demand.
 */
#include "mp3/BodySource.h"

#include "platform/FileStream.h"

bool TBodySource::Read(int64_t Offset, int64_t Count, std::vector<uint8_t>& Out) const noexcept {
  try {
    TFileStream File(FileName, TFileMode::fmOpenRead);
    // A changed file, or a range past the recorded size, gives false before anything is read.
    if (!(File.Identity() == Identity) || Offset < 0 || Count < 0 || Offset + Count > Identity.Size)
      return false;
    Out.resize(static_cast<std::size_t>(Count));
    File.Seek(Offset);
    File.ReadBuffer(Out.data(), Out.size());
    return true;
  } catch (...) {
    return false;
  }
}

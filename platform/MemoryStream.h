/*
 * Holds a whole stream in a growable byte vector, so the MP3 code can work on memory exactly as on
 * a file.
 */
#pragma once
#include "platform/Stream.h"

#include <vector>

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> Bytes) : Bytes(std::move(Bytes)) {}

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  void Seek(int64_t Offset) override;
  int64_t Position() const override { return Pos; }
  int64_t Size() override { return static_cast<int64_t>(Bytes.size()); }
  void Truncate() override;

  void SetSize(int64_t NewSize);
  void Clear();
  const std::vector<uint8_t>& Data() const { return Bytes; }
  /* Callers may edit the bytes directly; Pos is not adjusted, so it may end up past the new end. */
  std::vector<uint8_t>& Data() { return Bytes; }

private:
  std::vector<uint8_t> Bytes;
  int64_t Pos = 0;
};

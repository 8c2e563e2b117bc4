/*
 * Checks that the in-memory stream reads, writes, seeks and truncates like a file, and that a
 * buffered reader with a 64-byte buffer over it gives exactly the source's bytes for random seeks
 * and reads, including reads at or past the end.
 */
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryStreamTest, ReadsWritesSeeksAndTruncates) {
  TMemoryStream S;
  S.WriteBuffer("abcdef", 6);
  S.Seek(2);
  char Buf[8] = {};
  // Read stops at the end without throwing: 6 − 2 = 4 bytes.
  EXPECT_EQ(S.Read(Buf, 8), 4u);
  EXPECT_STREQ(Buf, "cdef");
  S.Seek(3);
  S.Truncate();
  EXPECT_EQ(S.Size(), 3);
  S.Seek(5);
  S.WriteBuffer("x", 1); // the gap fills with zeros
  EXPECT_EQ(S.Data(), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 'x'}));
  S.Seek(4);
  // Position 4 leaves 2 of 6 bytes, so ReadBuffer throws where Read would return short.
  EXPECT_THROW(S.ReadBuffer(Buf, 3), EReadError);
}

} // namespace

#include "platform/BufferedReadStream.h"

#include <random>

namespace {

// Whatever mix of seeks and reads, the buffered stream gives the bytes its source holds.
TEST(BufferedReadStreamTest, GivesTheSameBytesAsItsSource) {
  std::vector<uint8_t> Bytes(5000);
  for (std::size_t i = 0; i < Bytes.size(); ++i)
    Bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  TMemoryStream Source(Bytes);
  TBufferedReadStream Buffered(Source, 64);
  std::mt19937 Random(42);
  for (int Step = 0; Step < 2000; ++Step) {
    const auto Offset = static_cast<int64_t>(Random() % 5100);
    // Every tenth step asks for up to 299 bytes, more than the buffer holds.
    const auto Count = static_cast<std::size_t>(Random() % (Step % 10 == 0 ? 300 : 40));
    Buffered.Seek(Offset);
    std::vector<uint8_t> Got(Count);
    const std::size_t N = Buffered.Read(Got.data(), Count);
    // Offset 4990 and count 30 expect 10 bytes; offset 5050 clamps to 0.
    const auto Expected = static_cast<std::size_t>(
        std::clamp<int64_t>(static_cast<int64_t>(Bytes.size()) - Offset, 0, Count));
    ASSERT_EQ(N, Expected) << Offset << "+" << Count;
    ASSERT_TRUE(std::equal(Got.begin(), Got.begin() + N, Bytes.begin() + Offset));
    ASSERT_EQ(Buffered.Position(), Offset + static_cast<int64_t>(N));
  }
  EXPECT_EQ(Buffered.Size(), 5000);
  EXPECT_THROW(Buffered.WriteBuffer("x", 1), EWriteError);
}

} // namespace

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
  EXPECT_EQ(S.Read(Buf, 8), 4u);
  EXPECT_STREQ(Buf, "cdef");
  S.Seek(3);
  S.Truncate();
  EXPECT_EQ(S.Size(), 3);
  S.Seek(5);
  S.WriteBuffer("x", 1); // the gap fills with zeros
  EXPECT_EQ(S.Data(), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 'x'}));
  S.Seek(4);
  EXPECT_THROW(S.ReadBuffer(Buf, 3), EReadError);
}

} // namespace

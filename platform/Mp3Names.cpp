/*
 * Implements the name rules: ASCII-only case folding, the .mp3 suffix test and a case-blind strict
 * order.
 */
#include "platform/Mp3Names.h"

#include <algorithm>
#include <string_view>

namespace platform {

char16_t FoldCase(char16_t C) {
  return (C >= u'A' && C <= u'Z') ? static_cast<char16_t>(C + 32) : C;
}

bool HasMp3Extension(const std::u16string& Name) {
  if (Name.size() < 4)
    return false;
  const std::u16string_view Tail(Name.data() + Name.size() - 4, 4);
  return Tail[0] == u'.' && FoldCase(Tail[1]) == u'm' && FoldCase(Tail[2]) == u'p' &&
         Tail[3] == u'3';
}

bool NameLess(const std::u16string& A, const std::u16string& B) {
  const auto N = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < N; ++i)
    if (FoldCase(A[i]) != FoldCase(B[i]))
      return FoldCase(A[i]) < FoldCase(B[i]);
  if (A.size() != B.size())
    return A.size() < B.size();
  // Only names equal after folding get here; raw code units decide, so "A.mp3" (0x41) sorts before
  // "a.mp3" (0x61).
  return A < B;
}

} // namespace platform

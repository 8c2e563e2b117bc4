#pragma once
// Name rules of the folder listing, the same on every system.

#include <string>

namespace platform {

// ASCII letters folded to lower case; everything else as it is.
char16_t FoldCase(char16_t C);
// True when the name ends in ".mp3" in any letter case.
bool HasMp3Extension(const std::u16string& Name);
// Name order ignoring letter case, ties by code units.
bool NameLess(const std::u16string& A, const std::u16string& B);

} // namespace platform

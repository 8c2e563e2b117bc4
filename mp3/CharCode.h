#pragma once
// The code page record that a tag hands to its frames for 8-bit text.

#include <cstdint>
#include <string>

struct TCodePage {
  std::string Description;
  uint32_t WindowsCodePage = 0; // 0: the default 8-bit code page of tag text
  int32_t Index = 0;            // position within its group
};

extern const TCodePage DefaultCodePage; // ("System default", 0, 0)

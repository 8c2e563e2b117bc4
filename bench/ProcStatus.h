#pragma once
// This process's own memory figures from /proc/self/status (Linux).

#include <cstdlib>
#include <fstream>
#include <string>

// The value of a line such as "VmRSS:" in KiB; -1 when the line is missing.
inline long StatusKiB(const char* Key) {
  std::ifstream In("/proc/self/status");
  std::string Line;
  const std::size_t Length = std::char_traits<char>::length(Key);
  while (std::getline(In, Line))
    if (Line.compare(0, Length, Key) == 0)
      return std::atol(Line.c_str() + Length);
  return -1;
}

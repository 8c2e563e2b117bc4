#pragma once
// Decodes a JPEG file with libjpeg into 8-bit RGB pixels. No Qt.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class EJpegError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TJpegPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb; // Width * 3 bytes per line, top line first
};

// Throws EJpegError: "Cannot open file <name>" when the file cannot be read, otherwise the
// decoder's own message (a damaged file, a picture too large to show).
TJpegPicture LoadJpegFile(const std::u16string& FileName);

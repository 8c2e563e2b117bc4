/*
 * Reads a whole JPEG file into memory and decodes it with libjpeg into tightly packed RGB rows.
 * Decode redirects libjpeg's fatal errors and warnings through setjmp/longjmp, so a failure
 * returns false with the decoder's message. LoadJpegFile caps the file size, turns read failures
 * into "Cannot open file", and raises the decoder's message as EJpegError.
 */
#include "about/JpegPicture.h"

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h> // needs <cstdio> first

namespace {

// A logo is small; anything beyond this is a damaged or foreign file.
constexpr int64_t MaxFileSize = 16 * 1024 * 1024;
// Checked against the header before any pixel memory is allocated. At most this gives 4096 × 4096
// × 3 = 50,331,648 bytes.
constexpr unsigned MaxSide = 4096;

// Base must stay the first member: libjpeg holds a pointer to Base, and OnError casts that pointer
// back to the whole struct.
struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return: the message is saved and control jumps back to the setjmp
// in Decode.
void OnError(j_common_ptr Info) {
  auto* Manager = reinterpret_cast<TErrorManager*>(Info->err);
  (*Info->err->format_message)(Info, Manager->Message);
  std::longjmp(Manager->Jump, 1);
}

// A warning means damaged data (a truncated file decodes as grey): a broken logo is an error.
void OnMessage(j_common_ptr Info, int Level) {
  // Levels 0 and above are trace messages and are ignored.
  if (Level < 0)
    OnError(Info);
}

// Plain C-style decoding: nothing with a destructor lives between setjmp and longjmp.
// Returns false with the decoder's message in Manager.Message.
bool Decode(const std::vector<uint8_t>& Data, TJpegPicture& Out, TErrorManager& Manager) {
  jpeg_decompress_struct Info;
  Info.err = jpeg_std_error(&Manager.Base);
  Manager.Base.error_exit = OnError;
  Manager.Base.emit_message = OnMessage;
  Manager.Message[0] = '\0';
  // setjmp is placed after the hooks are installed and before any libjpeg call that can fail.
  // After a jump, the destroy call frees the decoder's memory.
  if (setjmp(Manager.Jump) != 0) {
    jpeg_destroy_decompress(&Info);
    return false;
  }
  jpeg_create_decompress(&Info);
  // The decoder reads Data in place, so the caller's vector must outlive decoding.
  jpeg_mem_src(&Info, Data.data(), static_cast<unsigned long>(Data.size()));
  // With TRUE, a stream that holds only tables and no image is an error and is routed through
  // OnError.
  jpeg_read_header(&Info, TRUE);
  if (Info.image_width == 0 || Info.image_height == 0 || Info.image_width > MaxSide ||
      Info.image_height > MaxSide) {
    std::snprintf(Manager.Message, sizeof Manager.Message, "JPEG picture too large (%ux%u)",
                  Info.image_width, Info.image_height);
    jpeg_destroy_decompress(&Info);
    return false;
  }
  // Asks for three samples per pixel, which is the layout Stride assumes.
  Info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&Info);
  // The output size is known only after jpeg_start_decompress.
  Out.Width = static_cast<int>(Info.output_width);
  Out.Height = static_cast<int>(Info.output_height);
  const std::size_t Stride = static_cast<std::size_t>(Out.Width) * 3;
  Out.Rgb.assign(Stride * static_cast<std::size_t>(Out.Height), 0);
  while (Info.output_scanline < Info.output_height) {
    // Each scanline is decoded straight into its own place in the buffer: line n starts at Stride
    // × n.
    JSAMPROW Row = Out.Rgb.data() + Stride * Info.output_scanline;
    jpeg_read_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
  return true;
}

} // namespace

// Any EStreamError from the existence check, opening, sizing or reading becomes "Cannot open file
// <name>". Data failures come from Decode's message.
TJpegPicture LoadJpegFile(const std::u16string& FileName) {
  const std::string Shown = platform::WideToSystem(FileName);
  std::vector<uint8_t> Data;
  try {
    if (!platform::FileExists(FileName))
      throw EFOpenError(Shown);
    TFileStream In(FileName, TFileMode::fmOpenRead);
    const int64_t Size = In.Size();
    // Checked before the buffer is resized, so an oversized file is never read.
    if (Size > MaxFileSize)
      throw EJpegError("JPEG file too large: " + Shown);
    Data.resize(static_cast<std::size_t>(Size));
    In.ReadBuffer(Data.data(), Data.size());
  } catch (const EStreamError&) {
    throw EJpegError("Cannot open file " + Shown);
  }
  TJpegPicture Picture;
  // Kept here so the message outlives Decode and can become the exception's text.
  TErrorManager Manager;
  if (!Decode(Data, Picture, Manager))
    throw EJpegError(Manager.Message);
  return Picture;
}

#pragma once
// Result codes of every file or stream operation of the MP3 library. A write that ends with 3 or
// 7 after it began changing the file leaves what it could not put back (the old song, or the
// audio) in a temporary file that TID3v2Tag::KeptFileName and the error report name.

#include <cstdint>

constexpr uint8_t rcOk = 0;           // success
constexpr uint8_t rcNoFile = 1;       // the file does not exist
constexpr uint8_t rcTempCreate = 2;   // a temporary file could not be created
constexpr uint8_t rcReadFailed = 3;   // could not open or read; writing: audio not copied back
constexpr uint8_t rcWriteOpen = 4;    // could not open for writing
constexpr uint8_t rcStreamRead = 6;   // fewer bytes than needed could be read
constexpr uint8_t rcStreamWrite = 7;  // fewer bytes than needed could be written
constexpr uint8_t rcAudioCopy = 8;    // the audio could not be copied (the file is unchanged)
constexpr uint8_t rcNoTag = 9;        // no ID3v2 header at the start
constexpr uint8_t rcVersion = 10;     // ID3v2 major version other than 2, 3 or 4
constexpr uint8_t rcCompressed = 11;  // compressed version-2 tag: header read, frames not
constexpr uint8_t rcException = 12;   // any other error; reported through the error hook
constexpr uint8_t rcNoMpegFrame = 13; // no MPEG audio frame sequence found

#pragma once
// Real MP3 files for window tests: copies of the fixtures in tests/data, with a real ID3v2 tag
// written by the library when texts are given.

#include <filesystem>
#include <string>

struct TSongTexts {
  std::u16string Album, Title, Artist, Year;
};

// Copies Fixture (a file name in tests/data) to Folder/Name and tags it; returns the path.
std::filesystem::path MakeSong(const std::filesystem::path& Folder, const std::string& Name,
                               const std::string& Fixture = "cbr128_44100_stereo.mp3",
                               const TSongTexts& Texts = {});

// A song of Copies times the untagged 7.56 s CBR fixture (cbr16_8000_mono.mp3), one frame after
// the other: a real stream minutes long, tagged like MakeSong. Its length is Copies * 7560 ms.
std::filesystem::path MakeLongSong(const std::filesystem::path& Folder, const std::string& Name,
                                   int Copies, const TSongTexts& Texts = {});

// Every byte of File: to show that an edit changed nothing, or exactly what it should.
std::string FileBytes(const std::filesystem::path& File);

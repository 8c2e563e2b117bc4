#pragma once
// The program's version, fixed at build time.

#include <string>

inline constexpr int VersionMajor = 0;
inline constexpr int VersionMinor = 2;
inline constexpr int VersionRelease = 0;
inline constexpr const char* VersionSuffix = "";

// "0.2.0", built once before main runs.
extern const std::string ProgramVersion;

// ProgramVersion and VersionSuffix, blanks at either end removed.
std::string VersionText();

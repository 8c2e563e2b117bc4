#pragma once
// Small conversions the main window's files share: texts between the core's 8-bit strings and
// Qt, and the parts of a path.

#include "functions/RelativePaths.h"
#include "platform/FileSystem.h"

#include <QString>

#include <string>

inline QString Q(const std::string& S) {
  return QString::fromStdString(S);
}

// The name part of a path: everything after its last separator.
inline std::string NamePart(const std::string& Path) {
  return FileNamePart(Path, NativePathStyle());
}

// The system's separator between a folder and a name.
inline char Separator() {
  return static_cast<char>(platform::PathSeparator);
}

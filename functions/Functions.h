#pragma once
// TFunctions: the operations that more than one window needs, reached through the one global
// object SharedFunctions. Each concept has its own file pair; this class only gathers them.

#include "functions/SpecialFolders.h"

#include <memory>
#include <string>

class TFunctions {
public:
  // Shows the folder chooser at StartFolder with Caption; the chosen folder's full path (no
  // trailing separator except at the root), or "" on cancel.
  std::string BrowseForFolder(const std::string& Caption, const std::string& StartFolder) const;
  std::string GetSpecialFolder(TSpecialFolder Folder, TSpecialFolderPathKind Kind) const;
  double RoundDecimals(int Places, double Value) const;
};

// Created before any window, freed after the last one.
extern std::unique_ptr<TFunctions> SharedFunctions;

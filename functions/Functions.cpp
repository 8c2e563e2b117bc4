#include "functions/Functions.h"

#include "functions/Dialogs.h"
#include "functions/Rounding.h"

std::unique_ptr<TFunctions> SharedFunctions;

std::string TFunctions::BrowseForFolder(const std::string& Caption,
                                        const std::string& StartFolder) const {
  return Dialogs().ChooseFolder(Caption, StartFolder);
}

std::string TFunctions::GetSpecialFolder(TSpecialFolder Folder, TSpecialFolderPathKind Kind) const {
  return SpecialFolderPath(Folder, Kind);
}

double TFunctions::RoundDecimals(int Places, double Value) const {
  return ::RoundDecimals(Places, Value);
}

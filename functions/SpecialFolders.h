#pragma once
// The user's special folders: documents and application data.

#include <string>

enum class TSpecialFolder { sfAppData, sfLocalAppData, sfCommonAppData, sfPersonal };
// fpCurrent: where the folder is now (the user's choice); fpDefault: where it is by default.
enum class TSpecialFolderPathKind { fpCurrent, fpDefault };

// The folder's path without a trailing separator; "" when the system knows none.
std::string SpecialFolderPath(TSpecialFolder Folder, TSpecialFolderPathKind Kind);

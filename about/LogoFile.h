#pragma once
// Where the About window's logo is: "images/brisol_97.jpg" beside the program (a build folder,
// a portable copy), or in the data folder of an installed program.

#include <string>
#include <vector>

// The installed data folder, with a trailing separator: the one the install prefix names, and
// the same folder found from the program's own bin folder, for a copy installed elsewhere.
std::u16string InstalledDataFolder();
std::u16string DataFolderFromProgram(const std::u16string& ProgramDir);

// The first of ProgramDir and DataDirs that holds "images/brisol_97.jpg" (folders with a
// trailing separator; empty ones are skipped); the one beside the program when none does, so
// that its error names the program's own folder.
std::u16string LogoFile(const std::u16string& ProgramDir,
                        const std::vector<std::u16string>& DataDirs);

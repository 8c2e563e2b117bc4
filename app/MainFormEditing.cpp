// Editing from the song table: a double click on a cell changes the song's file name or one
// value of its tag, then the table is read again from the folder.
#include "app/MainForm.h"

#include "app/FormText.h"
#include "functions/Dialogs.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <QTableWidget>

namespace {

std::string InFolder(const std::string& Folder, const std::string& Name) {
  if (Folder.empty() || Folder.back() == Separator())
    return Folder + Name;
  return Folder + Separator() + Name;
}

// The name with its extension (from its last ".") made exactly ".mp3".
std::string WithMp3Extension(const std::string& Name) {
  const auto Dot = Name.find_last_of('.');
  if (Dot == std::string::npos)
    return Name + ".mp3";
  if (Name.compare(Dot, std::string::npos, ".mp3") == 0)
    return Name;
  return Name.substr(0, Dot) + ".mp3";
}

// A name that stays in the song's folder: no folder part, not "." or "..", no NUL.
bool IsPlainName(const std::string& Name) {
  if (Name == "." || Name == "..")
    return false;
  if (Name.find('\0') != std::string::npos || Name.find('/') != std::string::npos)
    return false;
  return NativePathStyle() != TPathStyle::psWindows ||
         Name.find_first_of("\\:") == std::string::npos;
}

struct TTagColumn {
  const char* Caption;
  const char* Prompt;
  void (TID3v2Tag::*Set)(const std::u16string&);
};

} // namespace

void TFormMain::StrGridSongsDblClick() {
  const int N = SelectedRow;
  const int C = SelectedCol;
  // The heading row or a row the last refill no longer has holds no song.
  const bool HasSong = N >= 1 && N <= static_cast<int>(SongList.size());
  const std::string Name = HasSong ? Cell(1, N) : std::string();
  // 1. The loaded song stays as it is until it is stopped.
  if (!PlayingFileName.empty() && PlayingFileName == Name) {
    ShowMessage("Please stop playback bevor you can chan ID3-Title Information.");
    return;
  }
  // 2.
  const std::string Path = InFolder(SourceFolder, Name);
  if (Name.empty() || !platform::FileExists(platform::SystemToWide(Path))) {
    ShowMessage(Name.empty() ? "No file selected." : "File doesn't exist.");
    return;
  }
  // 3. Only a tag read whole may be written back: a partly read one would lose frames.
  const std::string& Song = SongList[static_cast<std::size_t>(N - 1)];
  const uint8_t Read = ID3Tag->ReadFromFile(platform::SystemToWide(Song));
  const bool ReadWhole = Read == rcOk || Read == rcNoTag;
  // 4.
  static const TTagColumn TagColumns[] = {
      {"Change albumname", "Please enter the new albumname:", &TID3v2Tag::SetAlbum},
      {"Change title", "Please enter the new title:", &TID3v2Tag::SetTitle},
      {"Change artist", "Please enter the new artist:", &TID3v2Tag::SetArtist},
      {"Change year", "Please enter the new year:", &TID3v2Tag::SetYear}};
  QTableWidgetItem* Item = StrGridSongs->item(N - 1, C);
  const std::string Current = Cell(C, N);
  switch (C) {
  case 1: {
    const std::string Old = InFolder(SourceFolder, Current);
    const std::string Answer =
        InputBox("Change filename", "Please enter the new filename:", Current);
    const std::string NewName = WithMp3Extension(Answer);
    if (Item != nullptr)
      Item->setText(Q(NewName));
    // A failed move (the name is taken, invalid or the file in use) changes nothing; the
    // refresh shows the folder as it is. An existing file is never replaced.
    if (IsPlainName(Answer) && IsPlainName(NewName) && !NewName.empty())
      platform::RenameNoReplace(platform::SystemToWide(Old),
                                platform::SystemToWide(InFolder(SourceFolder, NewName)));
    break;
  }
  case 2:
    ShowMessage("You don't can change the length\r\nwithout another program ;o)");
    break;
  case 3:
  case 4:
  case 5:
  case 6: {
    if (!ReadWhole) {
      ShowMessage("The tag of " + Name + " could not be read, so it was not changed.");
      break;
    }
    const TTagColumn& Column = TagColumns[C - 3];
    const std::string Answer = InputBox(Column.Caption, Column.Prompt, Current);
    if (Item != nullptr)
      Item->setText(Q(Answer));
    (ID3Tag.get()->*Column.Set)(platform::SystemToWide(Answer));
    break;
  }
  default:
    break;
  }
  // 5. Written back whatever the column; after a rename the old path is gone and nothing is
  // written.
  if (ReadWhole)
    ID3Tag->WriteToFile(platform::SystemToWide(Song));
  // 6.
  EDTSourceFolderChange();
}

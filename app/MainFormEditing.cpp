// Editing from the song table: a double click on a cell changes the song's file name or one
// value of its tag, then the table is read again from the folder.
#include "app/MainForm.h"

#include "app/FormText.h"
#include "functions/Dialogs.h"
#include "functions/MediaPlayer.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/Text.h"

#include <QTableWidget>

#include <algorithm>

#include <string>
#include <system_error>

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

// Empty (the year is removed) or a whole number from 1 to 9999, blanks around it allowed.
bool IsYearOrEmpty(const std::string& Answer) {
  const QString Year = QString::fromStdString(Answer).trimmed();
  if (Year.isEmpty())
    return true;
  bool Number = false;
  const int Value = Year.toInt(&Number);
  return Number && Value >= 1 && Value <= 9999 &&
         std::all_of(Year.begin(), Year.end(), [](QChar Ch) { return Ch.isDigit(); });
}

struct TTagColumn {
  const char* Caption;
  const char* Prompt;
  void (TID3v2Tag::*Set)(const std::u16string&);
};

// Why the system refused, when it said; else Otherwise.
std::string FailureReason(const std::string& Otherwise) {
  const std::string System = platform::LastErrorText();
  return System.empty() ? Otherwise : System;
}

// What a failed tag write's code means, for a failure the system gave no reason for.
std::string WriteFailure(uint8_t Code) {
  switch (Code) {
  case rcNoFile:
    return "the file does not exist";
  case rcTempCreate:
    return "a temporary file could not be created";
  case rcWriteOpen:
    return "the file could not be opened for writing";
  case rcStreamWrite:
    return "fewer bytes than needed could be written";
  case rcAudioCopy:
    return "the audio could not be copied";
  default:
    return "error " + std::to_string(Code);
  }
}

} // namespace

void TFormMain::StrGridSongsDblClick() {
  const int N = SelectedRow;
  const int C = SelectedCol;
  // The heading row or a row the last refill no longer has holds no song.
  const bool HasSong = N >= 1 && N <= static_cast<int>(SongList.size());
  const std::string Name = HasSong ? Cell(1, N) : std::string();
  // The loaded song stays as it is until it is stopped. With sub-folders the cell holds the path
  // below the source folder: the loaded file is then told by its path.
  const std::string Song = HasSong ? SongList[static_cast<std::size_t>(N - 1)] : std::string();
  if (!PlayingFileName.empty() &&
      (PlayingFileName == Name || (HasSong && MediaPlayer->FileName == Song))) {
    ShowMessage("Please stop playback bevor you can chan ID3-Title Information.");
    return;
  }
  const std::string Path = InFolder(SourceFolder, Name);
  if (Name.empty() || !platform::FileExists(platform::SystemToWide(Path))) {
    ShowMessage(Name.empty() ? "No file selected." : "File doesn't exist.");
    return;
  }
  // Only a tag read whole may be written back: a partly read one would lose frames.
  const uint8_t Read = ID3Tag->ReadFromFile(platform::SystemToWide(Song));
  const bool ReadWhole = Read == rcOk || Read == rcNoTag;
  static const TTagColumn TagColumns[] = {
      {"Change albumname", "Please enter the new albumname:", &TID3v2Tag::SetAlbum},
      {"Change title", "Please enter the new title:", &TID3v2Tag::SetTitle},
      {"Change artist", "Please enter the new artist:", &TID3v2Tag::SetArtist},
      {"Change year", "Please enter the new year:", &TID3v2Tag::SetYear}};
  // An answer equal to the text offered (Cancel gives that text back) changes nothing: a
  // rewrite of the tag is not neutral, and a name that is not UTF-8 is offered in other bytes.
  const QTableWidgetItem* Item = StrGridSongs->item(N - 1, C);
  const std::string Offered = Item != nullptr ? Item->text().toStdString() : std::string();
  std::string RenamedTo;
  switch (C) {
  case 1: {
    // A song is renamed within its own folder: the dialog offers the name without the folders
    // below the source that the cell shows with sub-folders.
    const std::string Below = Name.substr(0, Name.size() - NamePart(Name).size());
    const std::string OwnName = NamePart(Name);
    const std::string OfferedName = NamePart(Offered);
    const std::string Answer =
        InputBox("Change filename", "Please enter the new filename:", OfferedName);
    const std::string NewName = WithMp3Extension(Answer);
    if (Answer == OfferedName || NewName == OwnName)
      break;
    // An existing file is never replaced; no name may lead out of the folder, and a blank name
    // would only hide the song (".mp3" is a hidden file).
    std::string Reason;
    if (!IsPlainName(Answer) || !IsPlainName(NewName)) {
      Reason = std::make_error_code(std::errc::invalid_argument).message();
    } else if (QString::fromStdString(NewName).chopped(4).trimmed().isEmpty()) {
      Reason = "the name is empty";
    } else {
      platform::ClearLastError();
      if (platform::RenameNoReplace(
              platform::SystemToWide(Path),
              platform::SystemToWide(InFolder(SourceFolder, Below + NewName))))
        RenamedTo = Below + NewName;
      else
        Reason = FailureReason("the name was refused");
    }
    if (RenamedTo.empty())
      ShowMessage(Name + " could not be renamed to " + (IsPlainName(Answer) ? NewName : Answer) +
                  ": " + Reason);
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
    const std::string Answer = InputBox(Column.Caption, Column.Prompt, Offered);
    if (Answer == Offered)
      break;
    // A year that is no number would delete the year: the user's slip is said instead.
    if (C == 6 && !IsYearOrEmpty(Answer)) {
      ShowMessage("The year of " + Name + " was not changed: \"" + Answer + "\" is not a year.");
      break;
    }
    (ID3Tag.get()->*Column.Set)(platform::SystemToWide(Answer));
    platform::ClearLastError();
    if (const uint8_t Written = ID3Tag->WriteToFile(platform::SystemToWide(Song)); Written != rcOk)
      ShowMessage("The tag of " + Name +
                  " could not be written: " + FailureReason(WriteFailure(Written)));
    break;
  }
  default:
    break;
  }
  // The table shows what is on disk now.
  EDTSourceFolderChange();
  if (!RenamedTo.empty())
    for (int Row = 1; Row <= static_cast<int>(SongList.size()); ++Row)
      if (Cell(1, Row) == RenamedTo) {
        StrGridSongs->setCurrentCell(Row - 1, 1);
        break;
      }
}

// Preview playback: the player panel's buttons, the position bar, the timer.
#include "app/MainForm.h"

#include "app/FormText.h"
#include "app/QtMediaPlayer.h"
#include "functions/Dialogs.h"
#include "functions/LengthText.h"
#include "functions/MediaPlayer.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cstdint>

namespace {

// X * Maximum / Width to the nearest integer, halves to the even one, computed exactly.
int SeekPosition(int X, int Maximum, int Width) {
  if (Width <= 0)
    return 0;
  const int64_t Num = static_cast<int64_t>(X) * Maximum;
  int64_t Quotient = Num / Width;
  int64_t Rest = Num % Width;
  if (Rest < 0) { // floor division
    Rest += Width;
    --Quotient;
  }
  if (2 * Rest > Width || (2 * Rest == Width && Quotient % 2 != 0))
    ++Quotient;
  return static_cast<int>(std::clamp<int64_t>(Quotient, INT32_MIN, INT32_MAX));
}

bool HasMp3Extension(const std::string& Path) {
  const std::string Name = NamePart(Path);
  const auto Dot = Name.find_last_of('.');
  return Dot != std::string::npos && Name.compare(Dot, std::string::npos, ".mp3") == 0;
}

} // namespace

std::unique_ptr<TMediaPlayer> TFormMain::CreateMediaPlayer() {
  if (const TMediaPlayerFactory& Factory = MediaPlayerFactory())
    return Factory();
  return std::make_unique<TQtMediaPlayer>();
}

std::string TFormMain::SongListFile(int Row) const {
  // Row 0 (nothing selected yet) means the first song. A row the last refill no longer has
  // names no file.
  const int Index = std::max(Row, 1) - 1;
  return Index < static_cast<int>(SongList.size()) ? SongList[static_cast<std::size_t>(Index)]
                                                   : std::string();
}

std::string TFormMain::FileList1SelectedFile() const {
  const QListWidgetItem* Item = FileList1->currentItem();
  return Item != nullptr && Item->isSelected() ? FileList1Path(*Item) : std::string();
}

void TFormMain::LoadAndStart(const std::string& File) {
  ProgBarSongLength->setMaximum(0);
  MediaPlayer->Close();
  MediaPlayer->FileName = File;
  MediaPlayer->Open();
  MediaPlayer->Play();
  SpBTNBreak->setEnabled(true);
  SpBTNStop->setEnabled(true);
  ProgBarSongLength->setEnabled(true);
  MpegInfo->LoadFromFile(platform::SystemToWide(File));
  ProgBarSongLength->setMaximum(MediaPlayer->Length());
}

void TFormMain::SpBTNPlayClick(bool FromFileList) {
  // The file: from the file list, or the song table's remembered row.
  const bool FromTree = FromFileList || PGCFolderEdit->currentIndex() != 0;
  const std::string File = FromFileList
                               ? TreeFileName
                               : (FromTree ? FileList1SelectedFile() : SongListFile(SelectedRow));
  if (Paused) {
    // Resumes the loaded song, whatever is selected now.
    MediaPlayer->Play();
    Paused = false;
  } else if (!FromTree && !File.empty() && !platform::FileExists(platform::SystemToWide(File))) {
    // A song of the table that went from the disk since the table was read.
    ShowMessage("File doesn't exist.");
    return;
  } else if (FromTree ||
             (platform::FileExists(platform::SystemToWide(File)) && HasMp3Extension(File))) {
    // Opening errors end the command here, in the error box; the failed open closed the
    // previous song, so nothing is loaded.
    try {
      LoadAndStart(File);
    } catch (...) {
      ShowNothingLoaded();
      throw;
    }
  }
  // A row that loads nothing while no song is open leaves nothing loaded: no other song's tags,
  // nothing to pause or stop, no song kept from editing.
  if (MediaPlayer->Mode() == TMPModes::mpNotReady) {
    ShowNothingLoaded();
    return;
  }
  // The loaded song's name, tags and length, read from the player's own path: the song may lie
  // outside the source folder (the file list's folder, or a source folder typed since). A read
  // that fails shows nothing rather than what the shared readers kept of the song before.
  PlayingFileName = NamePart(MediaPlayer->FileName);
  const std::u16string Path = platform::SystemToWide(MediaPlayer->FileName);
  const bool TagRead = ID3Tag->ReadFromFile(Path) == rcOk;
  const auto Shown = [TagRead](const std::u16string& Text) {
    return TagRead ? Q(platform::WideToSystem(Text)) : QString();
  };
  EDTAlbum->setText(Shown(ID3Tag->GetAlbum()));
  EDTInterpret->setText(Shown(ID3Tag->GetArtist()));
  EDTTitle->setText(Shown(ID3Tag->GetTitle()));
  PlayingDuration = MpegInfo->LoadFromFile(Path) == rcOk ? MpegInfo->Duration : 0;
  ShowSongLength();
  // Loaded and playing: it can be paused or stopped, not started again.
  SpBTNStop->setEnabled(true);
  SpBTNPlay->setEnabled(false);
  SpBTNBreak->setEnabled(true);
}

void TFormMain::ShowSongLength() {
  LBLActualToMax->setText(Q(SongLengthText(PlayingDuration)));
}

void TFormMain::SpBTNBreakClick() {
  MediaPlayer->Pause();
  SpBTNBreak->setEnabled(false);
  SpBTNPlay->setEnabled(true);
  Paused = true;
}

void TFormMain::SpBTNStopClick() {
  MediaPlayer->Close();
  ShowNothingLoaded();
}

void TFormMain::ShowNothingLoaded() {
  Paused = false;
  SpBTNPlay->setEnabled(true);
  SpBTNBreak->setEnabled(false);
  SpBTNStop->setEnabled(false);
  PlayingFileName.clear();
  ProgBarSongLength->setMaximum(0);
  ProgBarSongLength->setEnabled(false);
  EDTAlbum->clear();
  EDTInterpret->clear();
  EDTTitle->clear();
}

void TFormMain::Timer1Timer() {
  if (ProgBarSongLength->maximum() == 0)
    return;
  // While the user holds the bar it shows where the song will be sought.
  if (!Seeking)
    ProgBarSongLength->setValue(MediaPlayer->Position());
  ShowSongLength();
  // A song that reached its end stands stopped there: the buttons say so as for a pause, and
  // Play plays it again from the start (the player rewinds at the end).
  if (!Paused && MediaPlayer->Mode() == TMPModes::mpStopped) {
    SpBTNBreak->setEnabled(false);
    SpBTNPlay->setEnabled(true);
    Paused = true;
  }
}

void TFormMain::ProgBarSongLengthMouseDown(Qt::MouseButton Button, int X) {
  Seeking = Button == Qt::LeftButton;
  ProgBarSongLengthMouseMove(X);
}

void TFormMain::ProgBarSongLengthMouseMove(int X) {
  if (!Seeking)
    return;
  const int Maximum = ProgBarSongLength->maximum();
  ProgBarSongLength->setValue(
      std::clamp(SeekPosition(X, Maximum, ProgBarSongLength->width()), 0, Maximum));
}

void TFormMain::ProgBarSongLengthMouseUp(Qt::MouseButton /*Button*/, int /*X*/) {
  Seeking = false;
  // The loaded song is sought, whatever is selected now: the player keeps its file name, so the
  // next resume still names the loaded song.
  MediaPlayer->Seek(std::max(ProgBarSongLength->value(), 0));
  MediaPlayer->Play();
  // The song plays now, also when it was paused: the buttons say so.
  Paused = false;
  SpBTNPlay->setEnabled(false);
  SpBTNBreak->setEnabled(true);
  SpBTNStop->setEnabled(true);
}

#include "app/QtMediaPlayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/Text.h"

#include <algorithm>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

// How the modes of a media control device are met by QMediaPlayer:
//
//   mode        QMediaPlayer
//   not ready   no source (nothing opened, after Close, or after a failed Open)
//   stopped     StoppedState with LoadedMedia (just opened) or EndOfMedia (played to the end:
//               the position reads as the length, and Play starts again from the beginning);
//               PausedState after Seek (held at the position, silent)
//   playing     PlayingState
//   paused      PausedState after Pause
//
// Open waits in a local event loop, which takes no user input, until the media service has
// loaded the file (LoadedMedia) or refused it (InvalidMedia or an error), at most OpenTimeoutMs.
//
// Every Open gets a QMediaPlayer of its own, so it is judged by its own load only: with Qt 6.4
// over GStreamer 1.22 a player that once failed refuses every later file (and keeps reporting
// its old error after a good load). A new player costs a few milliseconds, and nothing of the
// songs before outlives it.

TQtMediaPlayer::TQtMediaPlayer(int OpenTimeoutMs) : OpenTimeoutMs(OpenTimeoutMs) {
  Renew();
}

TQtMediaPlayer::~TQtMediaPlayer() {
  Close();
  Player->setAudioOutput(nullptr);
}

void TQtMediaPlayer::Renew() {
  Opened = false;
  UserPaused = false;
  if (Player != nullptr)
    Player->setAudioOutput(nullptr);
  Player.reset();
  Output.reset();
  SourceFile.reset(); // after the player that read it
  Output = std::make_unique<QAudioOutput>();
  Player = std::make_unique<QMediaPlayer>();
  Player->setAudioOutput(Output.get());
  Used = false;
}

void TQtMediaPlayer::RequireOpen() const {
  if (!Opened)
    throw EMediaPlayerError(NoDeviceOpenText);
}

bool TQtMediaPlayer::AtEnd() const {
  return Player->mediaStatus() == QMediaPlayer::EndOfMedia;
}

namespace {

// Runs a local event loop, which takes no user input, until Done holds or Ms have passed.
void WaitUntil(QMediaPlayer& Player, const std::function<bool()>& Done, int Ms) {
  if (Done())
    return;
  QEventLoop Wait;
  const auto Check = [&] {
    if (Done())
      Wait.quit();
  };
  QTimer Limit;
  Limit.setSingleShot(true);
  QObject::connect(&Limit, &QTimer::timeout, &Wait, &QEventLoop::quit);
  QObject::connect(&Player, &QMediaPlayer::mediaStatusChanged, &Wait, Check);
  QObject::connect(&Player, &QMediaPlayer::durationChanged, &Wait, Check);
  QObject::connect(&Player, &QMediaPlayer::errorOccurred, &Wait, Check);
  Limit.start(Ms);
  Wait.exec(QEventLoop::ExcludeUserInputEvents);
}

// The length by the file's own frames, in milliseconds; 0 when it has no MPEG stream.
int FramesLength(const std::string& FileName) {
  TMpegInfo Info;
  if (Info.LoadFromFile(platform::SystemToWide(FileName)) != rcOk || !Info.Valid ||
      Info.Samplerate <= 0)
    return 0;
  if (Info.Frames > 0) {
    return static_cast<int>(Info.Frames * TMpegInfo::SamplesPerFrame(Info.Version, Info.Layer) *
                            1000 / Info.Samplerate);
  }
  if (Info.Bitrate == 0)
    return 0;
  // Bits divided by kbit/s give milliseconds.
  return static_cast<int>((Info.FileSize - Info.FirstHeaderPosition) * 8 / Info.Bitrate);
}

} // namespace

void TQtMediaPlayer::SetSource() {
  const QString Name = QFile::decodeName(FileName.c_str());
  if (QFile::encodeName(Name).toStdString() == FileName) {
    Player->setSource(QUrl::fromLocalFile(Name));
    return;
  }
  // A name that is not UTF-8 (an old Latin-1 name) cannot go through a URL: Qt turns it into
  // text and the service looks for another file. The service reads the file we open instead.
  const int Handle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  auto File = std::make_unique<QFile>();
  if (Handle < 0 || !File->open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (Handle >= 0)
      ::close(Handle);
    Player->setSource(QUrl::fromLocalFile(Name)); // the service reports the missing file
    return;
  }
  SourceFile = std::move(File);
  Player->setSourceDevice(SourceFile.get(), QUrl::fromLocalFile(Name));
}

void TQtMediaPlayer::Open() {
  Close();
  if (FileName.empty())
    throw EMediaPlayerError("There is no file name to open.");
  if (Used)
    Renew();
  Used = true;
  const auto Loaded = [this] {
    const auto Status = Player->mediaStatus();
    return Status == QMediaPlayer::LoadedMedia || Status == QMediaPlayer::BufferedMedia;
  };
  const auto Refused = [this] {
    return Player->error() != QMediaPlayer::NoError ||
           Player->mediaStatus() == QMediaPlayer::InvalidMedia;
  };
  SetSource();
  WaitUntil(
      *Player, [&] { return Loaded() || Refused(); }, OpenTimeoutMs);
  if (Loaded() && !Refused()) {
    // Some streams (low sample rates without a frame count) get their length from the service
    // only later or never: a short grace, then the length by the file's own frames.
    WaitUntil(
        *Player, [&] { return Player->duration() > 0 || Refused(); }, DurationGraceMs);
    if (!Refused()) {
      KnownLength =
          Player->duration() > 0 ? static_cast<int>(Player->duration()) : FramesLength(FileName);
      Opened = true;
      UserPaused = false;
      return;
    }
  }
  QString Text = Player->errorString();
  if (Text.isEmpty())
    Text = (Refused() ? QStringLiteral("The file cannot be played: ")
                      : QStringLiteral("The media service did not load the file in time: ")) +
           QFile::decodeName(FileName.c_str());
  // Released at once: a load that comes late opens no device, and the file is let go.
  Renew();
  throw EMediaPlayerError(Text.toStdString());
}

void TQtMediaPlayer::Close() {
  if (!Opened)
    return;
  Opened = false;
  UserPaused = false;
  Player->stop();
  Player->setSource(QUrl());
  SourceFile.reset();
}

void TQtMediaPlayer::Play() {
  RequireOpen();
  if (AtEnd())
    Player->setPosition(0);
  UserPaused = false;
  Player->play();
}

void TQtMediaPlayer::Pause() {
  RequireOpen();
  switch (Mode()) {
  case TMPModes::mpPlaying:
    Player->pause();
    UserPaused = true;
    break;
  case TMPModes::mpPaused:
    UserPaused = false;
    Player->play();
    break;
  default:
    break;
  }
}

void TQtMediaPlayer::Seek(int Position) {
  RequireOpen();
  UserPaused = false;
  Player->pause();
  Player->setPosition(std::clamp(Position, 0, Length()));
}

int TQtMediaPlayer::Length() {
  RequireOpen();
  return Player->duration() > 0 ? static_cast<int>(Player->duration()) : KnownLength;
}

int TQtMediaPlayer::Position() {
  if (!Opened)
    return 0;
  const int Total = Length();
  if (AtEnd())
    return Total;
  return static_cast<int>(std::clamp<qint64>(Player->position(), 0, Total));
}

TMPModes TQtMediaPlayer::Mode() {
  if (!Opened)
    return TMPModes::mpNotReady;
  switch (Player->playbackState()) {
  case QMediaPlayer::PlayingState:
    return AtEnd() ? TMPModes::mpStopped : TMPModes::mpPlaying;
  case QMediaPlayer::PausedState:
    return UserPaused ? TMPModes::mpPaused : TMPModes::mpStopped;
  case QMediaPlayer::StoppedState:
    break;
  }
  return TMPModes::mpStopped;
}

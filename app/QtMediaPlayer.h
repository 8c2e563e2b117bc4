#pragma once
// The hidden media player over Qt Multimedia (QMediaPlayer with a QAudioOutput).

#include "functions/MediaPlayer.h"

#include <memory>

class QAudioOutput;
class QFile;
class QMediaPlayer;

class TQtMediaPlayer : public TMediaPlayer {
public:
  explicit TQtMediaPlayer(int OpenTimeoutMs = 10000);
  ~TQtMediaPlayer() override;
  TQtMediaPlayer(const TQtMediaPlayer&) = delete;
  TQtMediaPlayer& operator=(const TQtMediaPlayer&) = delete;

  void Open() override;
  void Close() override;
  void Play() override;
  void Pause() override;
  void Seek(int Position) override;
  int Length() override;
  int Position() override;
  TMPModes Mode() override;

  // The Qt player of the current song, for measuring it against this adapter.
  QMediaPlayer& Backend() { return *Player; }

  // Bounds the wait of each Open for the media service: a file neither loaded nor refused by
  // then is an error.
  int OpenTimeoutMs;

private:
  void RequireOpen() const;
  // A new QMediaPlayer and QAudioOutput in place of the old ones, which are released.
  void Renew();
  void SetSource();
  bool AtEnd() const;

  static constexpr int DurationGraceMs = 300;
  // The length found at the open, for when the service reports none.
  int KnownLength = 0;
  std::unique_ptr<QAudioOutput> Output;
  std::unique_ptr<QMediaPlayer> Player;
  // The open file the service reads when the name cannot be given to it as a URL.
  std::unique_ptr<QFile> SourceFile;
  bool Opened = false;
  // The player has been given a file since it was made.
  bool Used = false;
  // Qt's paused state serves two modes: paused by the user, or stopped at a position (after an
  // open at the start is loaded, or after a seek).
  bool UserPaused = false;
};

#pragma once
// The hidden media player over Qt Multimedia (QMediaPlayer with a QAudioOutput).

#include "functions/MediaPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

class TQtMediaPlayer : public TMediaPlayer {
public:
  // OpenTimeoutMs bounds the wait of Open for the media service.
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

  // The Qt player itself, for measuring it against this adapter.
  QMediaPlayer& Backend() { return *Player; }

private:
  void RequireOpen() const;
  bool AtEnd() const;

  static constexpr int DurationGraceMs = 300;
  int OpenTimeoutMs;
  // The length found at the open, for when the service reports none.
  int KnownLength = 0;
  std::unique_ptr<QAudioOutput> Output;
  std::unique_ptr<QMediaPlayer> Player;
  bool Opened = false;
  // Qt's paused state serves two modes: paused by the user, or stopped at a position (after an
  // open at the start is loaded, or after a seek).
  bool UserPaused = false;
};

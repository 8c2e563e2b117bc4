#pragma once
// A player for window tests: keeps the device's modes and position like the real one, moves on
// only when the test advances its clock, and logs every command the window sends.

#include "functions/MediaPlayer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TScriptedPlayer : public TMediaPlayer {
public:
  ~TScriptedPlayer() override;

  void Open() override;
  void Close() override;
  void Play() override;
  void Pause() override;
  void Seek(int NewPosition) override;
  int Length() override;
  int Position() override;
  TMPModes Mode() override { return Opened ? Current : TMPModes::mpNotReady; }

  // Plays on for Ms milliseconds of the clock; stops at the end, the device stays open.
  void Advance(int Ms);

  // Lengths by file path; any other existing file lasts DefaultLength.
  std::map<std::string, int> Lengths;
  int DefaultLength = 200000;
  // Files whose open fails with OpenErrorText.
  std::set<std::string> Refused;
  std::string OpenErrorText = "The file cannot be played.";
  // "open <file>", "close", "play", "pause", "seek <ms>"; a close with no device open is
  // not logged.
  std::vector<std::string> Log;
  // Set to true when the player is destroyed; shared so a test can watch the window free it.
  std::shared_ptr<bool> Released = std::make_shared<bool>(false);

private:
  void RequireOpen() const;
  bool Opened = false;
  TMPModes Current = TMPModes::mpNotReady;
  int Len = 0;
  int Pos = 0;
};

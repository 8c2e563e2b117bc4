/*
 * Keeps Opened, Current, Len and Pos as a small state machine. Open picks a length, Play, Pause
 * and Seek change the mode, and only Advance moves the position. Commands that need a device throw
 * EMediaPlayerError with NoDeviceOpenText while none is open.
 */
#include "tests/ui/ScriptedPlayer.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>

// A test that holds a copy of the Released pointer can still read the flag after the player is
// gone.
TScriptedPlayer::~TScriptedPlayer() {
  *Released = true;
}

void TScriptedPlayer::RequireOpen() const {
  if (!Opened)
    throw EMediaPlayerError(NoDeviceOpenText);
}

void TScriptedPlayer::Open() {
  Close();
  // The open is logged before the checks, so a refused open still appears in Log, and the device
  // stays closed after it.
  Log.push_back("open " + FileName);
  if (FileName.empty() || Refused.count(FileName) != 0 ||
      !platform::FileExists(platform::SystemToWide(FileName)))
    throw EMediaPlayerError(OpenErrorText);
  const auto Known = Lengths.find(FileName);
  Len = Known != Lengths.end() ? Known->second : DefaultLength;
  Pos = 0;
  Opened = true;
  Current = TMPModes::mpStopped;
}

void TScriptedPlayer::Close() {
  if (!Opened)
    return;
  Log.push_back("close");
  Opened = false;
  Current = TMPModes::mpNotReady;
}

void TScriptedPlayer::Play() {
  RequireOpen();
  Log.push_back("play");
  // Playing from the end starts over at 0.
  if (Pos >= Len)
    Pos = 0;
  Current = TMPModes::mpPlaying;
}

void TScriptedPlayer::Pause() {
  RequireOpen();
  Log.push_back("pause");
  // When stopped, Pause only logs and keeps the mode.
  if (Current == TMPModes::mpPlaying)
    Current = TMPModes::mpPaused;
  else if (Current == TMPModes::mpPaused)
    Current = TMPModes::mpPlaying;
}

void TScriptedPlayer::Seek(int NewPosition) {
  RequireOpen();
  Log.push_back("seek " + std::to_string(NewPosition));
  // With Len 1000, Seek(-5) gives 0 and Seek(2000) gives 1000.
  Pos = std::clamp(NewPosition, 0, Len);
  Current = TMPModes::mpStopped;
}

int TScriptedPlayer::Length() {
  RequireOpen();
  return Len;
}

int TScriptedPlayer::Position() {
  // Unlike Length, this reads 0 rather than throwing when nothing is open.
  return Opened ? Pos : 0;
}

void TScriptedPlayer::Advance(int Ms) {
  if (!Opened || Current != TMPModes::mpPlaying)
    return;
  // With Pos 190000 and Len 200000, Advance(15000) gives 200000 and stops the player.
  Pos = std::min(Pos + Ms, Len);
  if (Pos == Len)
    Current = TMPModes::mpStopped;
}

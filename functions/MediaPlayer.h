#pragma once
// The hidden media player of the main window: the few commands of a media control device, in
// milliseconds. No Qt here: the program installs a player over the platform's media service,
// window tests a scripted one.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// Raised by a player command that fails; its text is what the user sees in the error box.
class EMediaPlayerError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What a command on a player without an open device raises.
inline constexpr const char* NoDeviceOpenText = "No MCI device open";

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpPaused };

class TMediaPlayer {
public:
  virtual ~TMediaPlayer() = default;

  // The file the next Open opens; changing it reopens nothing.
  std::string FileName;

  // Closes any open device, then opens FileName and returns once its length is known. Raises
  // the media service's own error text when the file cannot be played; no device is open then.
  virtual void Open() = 0;
  // Stops and releases the device; nothing when none is open.
  virtual void Close() = 0;
  // Starts from the current position and returns at once; at the end, starts from the beginning.
  virtual void Play() = 0;
  // Pauses when playing, resumes when paused, nothing in any other mode.
  virtual void Pause() = 0;
  // Moves to Position and leaves the device stopped there.
  virtual void Seek(int Position) = 0;
  virtual int Length() = 0;
  virtual int Position() = 0;
  // mpNotReady when no device is open.
  virtual TMPModes Mode() = 0;
};

// Makes the players the windows use. Without one installed the windows make their own kind.
using TMediaPlayerFactory = std::function<std::unique_ptr<TMediaPlayer>()>;
void SetMediaPlayerFactory(TMediaPlayerFactory Factory);
const TMediaPlayerFactory& MediaPlayerFactory();

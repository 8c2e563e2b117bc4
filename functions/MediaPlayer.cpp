/*
 * Keeps one process-wide player factory, empty until set; the getter returns a reference to it.
 */
#include "functions/MediaPlayer.h"

#include <utility>

namespace {
TMediaPlayerFactory Installed;
} // namespace

void SetMediaPlayerFactory(TMediaPlayerFactory Factory) {
  Installed = std::move(Factory);
}

const TMediaPlayerFactory& MediaPlayerFactory() {
  return Installed;
}

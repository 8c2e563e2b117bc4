# Sourced by tools/run and tools/test: installs the Debian packages that are missing.
# Usage: need_packages pkg...
need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and testing the core needs.
CORE_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev clang libclang-rt-14-dev
  lame ffmpeg libtag1-dev)
# What the windows need on top. Playback: Qt's GStreamer backend (with qt6-multimedia-dev), the MP3
# parser and decoder (mpegaudioparse, mpg123audiodec) and the automatic audio sink of
# gstreamer1.0-plugins-good, the converters of -base. With no sound device or server the automatic
# sink falls back to a silent one that keeps real time: the tests play headless. TagLib (above)
# reads tags back in the window tests.
UI_PACKAGES=(qt6-base-dev qt6-multimedia-dev libjpeg-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good libgl-dev xvfb imagemagick xauth qt6-qpa-plugins fonts-dejavu-core)
# What building and starting the program needs (tools/run).
RUN_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev qt6-base-dev
  qt6-qpa-plugins qt6-multimedia-dev libjpeg-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good fonts-dejavu-core)
# What making the Debian package and trying it in a throwaway root need (tools/test-package).
PACKAGE_TEST_PACKAGES=(dpkg-dev file debootstrap desktop-file-utils appstream lintian man-db binutils xvfb xdotool
  x11-utils imagemagick)
# What rendering the icon needs (tools/make-icons).
ICON_PACKAGES=(librsvg2-bin)

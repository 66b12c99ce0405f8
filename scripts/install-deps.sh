#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and its tests need.
# Idempotent: a machine that already has every package does nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  # The X11 connection Qt opens, flushed before long work (the busy pointer, a closed box).
  libxcb1-dev
  libfreeimage-dev libtiff-dev zlib1g-dev libcurl4-openssl-dev libsane-dev libsodium-dev
  libgtest-dev
  xvfb xauth
  # A window manager and real input events for the tests of focus and window placement.
  openbox xdotool x11-utils x11-xkb-utils
  # The pointer's image as the X server shows it, read by the desktop tests.
  libxfixes-dev
  fonts-dejavu-core fonts-liberation2 fonts-comic-neue fontconfig
  ccache
  # The French locale of the C library, that of the program's users: the tests run in it.
  locales
  # Readers we did not write, used by the tests to check what we write.
  libimage-exiftool-perl exiv2 jpeginfo pngcheck libtiff-tools imagemagick poppler-utils
  libreoffice-writer-nogui
  # The JPEG library's own transcoder (jpegtran), which writes progressive JPEGs from scripts.
  libjpeg-turbo-progs
  # Camera sample files and an IPTC lister for the metadata library's tests.
  golang-github-rwcarlsen-goexif-dev libiptcdata-bin
  # libFuzzer for the fuzzing harnesses (make fuzz, make fuzz-metadata; never in CI).
  clang libclang-rt-14-dev
)

"$(dirname "$0")/install-packages.sh" install-deps "${packages[@]}"

# fr_FR.UTF-8 generated as a French user's system has it (Debian's list, then locale-gen).
if ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
  echo "install-deps: generating the locale fr_FR.UTF-8"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  if grep -qx '# *fr_FR.UTF-8 UTF-8' /etc/locale.gen; then
    "${sudo_cmd[@]}" sed -i 's/^# *fr_FR.UTF-8 UTF-8$/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -qx 'fr_FR.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen
fi

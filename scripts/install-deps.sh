#!/usr/bin/env bash
# Installs the Debian packages Harmovista needs to build, run and test, when they are missing.
set -euo pipefail
PACKAGES=(
  cmake g++ make pkg-config clang clang-format
  libsdl2-dev libfluidsynth-dev libpulse-dev librtmidi-dev libpng-dev zlib1g-dev libgtest-dev
  hershey-fonts-data console-data timgm6mb-soundfont fluid-soundfont-gm
  libsqlite3-dev
  xvfb x11-utils imagemagick jackd2 strace chromium
  shellcheck
  pulseaudio pulseaudio-utils desktop-file-utils appstream man-db libsqlite3-0
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "error: these packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  echo "install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "error: could not install: ${missing[*]}" >&2
  exit 1
fi

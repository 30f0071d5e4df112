#!/usr/bin/env bash
# Installs the Debian packages Harmovista needs, when they are missing:
#   scripts/install-deps.sh run      to build and run the program (make run, make build)
#   scripts/install-deps.sh package  and to make its Debian package (make package)
#   scripts/install-deps.sh [test]   and to build and run every test and benchmark (make test)
# apt's lock, held for a while by another apt or by unattended-upgrades on a fresh machine, is
# waited for (APT_LOCK_WAIT seconds, 300 unless set) instead of failing at once.
set -euo pipefail

# dpkg-dev has dpkg-buildflags, whose hardening flags the Release build takes.
RUN=(
  cmake g++ make pkg-config dpkg-dev
  libsdl2-dev libfluidsynth-dev libpulse-dev librtmidi-dev libpng-dev zlib1g-dev libsqlite3-dev
  libpq-dev libtomlplusplus-dev
  hershey-fonts-data console-data timgm6mb-soundfont
)
# file, which CPack runs with dpkg-shlibdeps (dpkg-dev) to compute the package's dependencies.
PACKAGE=(file)
# The tests' compilers, frameworks, servers and validators.
TEST=(
  clang clang-format libgtest-dev fluid-soundfont-gm
  xvfb x11-utils imagemagick jackd2 strace chromium shellcheck
  pulseaudio pulseaudio-utils desktop-file-utils appstream man-db lintian
  postgresql
)

case "${1:-test}" in
  run) PACKAGES=("${RUN[@]}") ;;
  package) PACKAGES=("${RUN[@]}" "${PACKAGE[@]}") ;;
  test) PACKAGES=("${RUN[@]}" "${PACKAGE[@]}" "${TEST[@]}") ;;
  *)
    echo "usage: $0 [run|package|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "error: these packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  echo "install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi

LOCK_WAIT=${APT_LOCK_WAIT:-300}
# apt-get with its arguments. apt waits for dpkg's lock itself (DPkg::Lock::Timeout); a lock it
# does not wait for (the package lists' of apt-get update) is tried again every 5 s until
# LOCK_WAIT seconds have passed.
apt_get() {
  local deadline=$((SECONDS + LOCK_WAIT)) errors status
  errors=$(mktemp)
  while true; do
    status=0
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@" 2>"$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -ne 0 ] && grep -q "Could not get lock" "$errors" &&
      [ "$SECONDS" -lt "$deadline" ]; then
      echo "apt is busy (another apt, or unattended-upgrades, holds its lock): waiting" >&2
      sleep 5
      continue
    fi
    rm -f "$errors"
    return "$status"
  done
}

apt_get update -qq || echo "warning: apt-get update failed; installing from the lists there are" >&2
if ! apt_get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "error: could not install: ${missing[*]}" >&2
  exit 1
fi

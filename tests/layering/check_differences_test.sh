#!/usr/bin/env bash
# The differences check against breaches planted, one at a time, in a copy of the source tree
# under ROOT: each must be reported (exit 1, naming the file), and what is allowed must pass.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

ROOT="${1:?usage: check_differences_test.sh SOURCE_ROOT}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=planted.sh
source "$here/planted.sh"
planted_copy differences docs platform state shell screen notation midi activities progress setup \
  help
check=(bash "$here/check_differences.sh" "$copy")

# unmark FILE TAG: takes every "// differs: TAG" out of FILE in the copy, expects the page to be
# named for the anchor left without code, puts FILE back.
unmark() {
  local file="$1" tag="$2"
  cp "$copy/$file" "$copy/$file.orig"
  grep -v "differs: $tag\$" "$copy/$file.orig" >"$copy/$file"
  run fail docs/compatibility.md "the tag $tag taken out of $file"
  mv "$copy/$file.orig" "$copy/$file"
}

# The tree as it stands has every difference marked at both ends.
run pass "" "the unchanged copy"

# A tag that names no entry of the page, in program code and in the platform.
expect fail screen/main_screen.cpp '// differs: no-such-entry'
expect fail platform/midi/mpu401.cpp '  // differs: speed-bar-clamps'
# An entry whose code carries no tag.
unmark screen/main_screen.cpp speed-bar-clamp
unmark platform/midi/fluid_engine.cpp synth-gain
# An entry without its anchor, with an anchor of the wrong form, and an anchor used twice.
expect fail docs/compatibility.md '- A new difference without its anchor.'
expect fail docs/compatibility.md '- <a id="Speed Bar"></a>An anchor that is no name.'
expect fail docs/compatibility.md '- <a id="speed-bar-clamp"></a>The same anchor again.'

# What is allowed: a second tag for an entry, and text that only mentions the word.
expect pass notation/staff.cpp '// differs: speed-bar-clamp'
expect pass notation/staff.cpp '// The DOS original differs here in nothing.'
expect pass docs/compatibility.md '  a continued line of the last entry.'

finish "planted breach"

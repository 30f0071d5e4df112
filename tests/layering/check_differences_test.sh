#!/usr/bin/env bash
# The differences check against breaches planted, one at a time, in a copy of the source tree
# under ROOT: each must be reported (exit 1, naming the file), and what is allowed must pass.
set -euo pipefail

ROOT="${1:?usage: check_differences_test.sh SOURCE_ROOT}"
CHECK="$(cd "$(dirname "$0")" && pwd)/check_differences.sh"

copy="$(mktemp -d "${TMPDIR:-/tmp}/hv-differences.XXXXXX")"
trap 'rm -rf "$copy"' EXIT
for folder in docs platform state shell screen notation midi activities progress setup help; do
  [ -d "$ROOT/$folder" ] && cp -r "$ROOT/$folder" "$copy/"
done

failures=0

# run WANT NAMED DESCRIPTION: runs the check on the copy as it is now; WANT is pass or fail, and a
# failure must name the file NAMED.
run() {
  local want="$1" named="$2" what="$3" output status
  set +e
  output="$(bash "$CHECK" "$copy" 2>&1)"
  status=$?
  set -e
  if [ "$want" = fail ]; then
    if [ "$status" -ne 1 ] || ! grep -q "^$named:" <<<"$output"; then
      echo "NOT CAUGHT: $what (exit $status)"
      printf '%s\n' "$output" | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 0 ]; then
    echo "WRONGLY REFUSED: $what (exit $status)"
    printf '%s\n' "$output" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

# expect pass|fail FILE LINE [NAMED]: appends LINE to FILE in the copy, runs the check, puts FILE
# back. NAMED (default FILE) is the file the report must name.
expect() {
  local want="$1" file="$2" line="$3" named="${4:-$2}"
  cp "$copy/$file" "$copy/$file.orig"
  printf '%s\n' "$line" >>"$copy/$file"
  run "$want" "$named" "'$line' in $file"
  mv "$copy/$file.orig" "$copy/$file"
}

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

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) wrong"
  exit 1
fi
echo "every planted breach was caught"

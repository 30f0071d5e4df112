#!/usr/bin/env bash
# The planted slips are written in single quotes on purpose: they must not expand here.
# shellcheck disable=SC2016
# The style check (scripts/check-style.sh) against slips planted, one at a time, in a copy of the
# source tree under ROOT: each must be reported (exit 1, naming the file), and the unchanged copy
# must pass.
set -euo pipefail

ROOT="${1:?usage: check_style_test.sh SOURCE_ROOT}"

copy="$(mktemp -d "${TMPDIR:-/tmp}/hv-style.XXXXXX")"
trap 'rm -rf "$copy"' EXIT
for entry in .clang-format .ci scripts platform state shell screen notation midi activities \
  progress setup help tests bench packaging; do
  [ -e "$ROOT/$entry" ] && cp -r "$ROOT/$entry" "$copy/"
done
rm -rf "$copy/tests/data"  # pictures: nothing to check, much to copy

failures=0

# expect pass|fail FILE LINE: appends LINE to FILE in the copy, runs the check, puts FILE back.
expect() {
  local want="$1" file="$2" line="$3" output status
  cp "$copy/$file" "$copy/$file.orig"
  printf '%s\n' "$line" >>"$copy/$file"
  set +e
  output="$(bash "$copy/scripts/check-style.sh" 2>&1)"
  status=$?
  set -e
  mv "$copy/$file.orig" "$copy/$file"
  if [ "$want" = fail ]; then
    if [ "$status" -ne 1 ] || ! grep -q "$file" <<<"$output"; then
      echo "NOT CAUGHT: '$line' in $file (exit $status)"
      printf '%s\n' "$output" | tail -5 | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 0 ]; then
    echo "WRONGLY REFUSED: '$line' in $file (exit $status)"
    printf '%s\n' "$output" | tail -5 | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

if ! bash "$copy/scripts/check-style.sh" >/dev/null 2>&1; then
  echo "the unchanged copy fails the check"
  failures=$((failures + 1))
fi

# C++ that clang-format would change, in program code, the platform and a test.
expect fail screen/main_screen.cpp 'int  badlySpaced( int x ){return x;}'
expect fail platform/host/options.h 'constexpr int  kTwoSpaces = 2;'
expect fail tests/host/options_test.cpp 'static int veryLongNameNumberOne = 1, veryLongNameNumberTwo = 2, veryLongNameNumberThree = 3, four = 4;'
# Shell scripts with shellcheck findings: the CI entry, a project script, a test script.
expect fail .ci/run 'echo $UNQUOTED'
expect fail scripts/install-deps.sh 'cd $(dirname "$0")'
expect fail tests/layering/check_layers.sh 'for f in $(ls); do echo "$f"; done'

# What is allowed.
expect pass screen/main_screen.cpp '// a comment formatted as clang-format leaves it'
expect pass tests/layering/check_names.sh 'echo "quoted"'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) wrong"
  exit 1
fi
echo "every planted slip was caught"

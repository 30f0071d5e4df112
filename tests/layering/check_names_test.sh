#!/usr/bin/env bash
# The constant-name check against misnamed constants planted, one at a time, in a copy of the
# source tree under ROOT: each must be reported (exit 1, naming the file), and what is allowed
# must pass.
set -euo pipefail

ROOT="${1:?usage: check_names_test.sh SOURCE_ROOT}"
CHECK="$(cd "$(dirname "$0")" && pwd)/check_names.sh"

copy="$(mktemp -d "${TMPDIR:-/tmp}/hv-names.XXXXXX")"
trap 'rm -rf "$copy"' EXIT
for folder in platform state shell screen notation midi activities progress setup help; do
  [ -d "$ROOT/$folder" ] && cp -r "$ROOT/$folder" "$copy/"
done

failures=0

# expect pass|fail FILE LINE: appends LINE to FILE in the copy, runs the check, puts FILE back.
expect() {
  local want="$1" file="$2" line="$3" output status
  cp "$copy/$file" "$copy/$file.orig"
  printf '%s\n' "$line" >>"$copy/$file"
  set +e
  output="$(bash "$CHECK" "$copy" 2>&1)"
  status=$?
  set -e
  mv "$copy/$file.orig" "$copy/$file"
  if [ "$want" = fail ]; then
    if [ "$status" -ne 1 ] || ! grep -q "^$file:" <<<"$output"; then
      echo "NOT CAUGHT: '$line' in $file (exit $status)"
      printf '%s\n' "$output" | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 0 ]; then
    echo "WRONGLY REFUSED: '$line' in $file (exit $status)"
    printf '%s\n' "$output" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

if ! bash "$CHECK" "$copy" >/dev/null; then
  echo "the unchanged copy fails the check"
  failures=$((failures + 1))
fi

# Constants in a third form, at namespace scope and as static members, program and platform.
expect fail notation/staff.h 'constexpr int speedLimit = 3;'
expect fail state/activity_table.h 'inline constexpr int MaxSpeed = 100;'
expect fail screen/main_screen.cpp 'const std::array<int, 2> Bar_Rows = {1, 2};'
expect fail midi/voices.h '  static constexpr int16_t kickNote = 36;'
expect fail platform/host/options.h 'constexpr int klowerAfterK = 1;'
expect fail setup/file_formats.cpp 'const char* const exitText = "x";'

# What is allowed.
expect pass notation/staff.h 'constexpr int SPEED_LIMIT = 3;'
expect pass platform/host/options.h 'constexpr int kSpeedLimit = 3;'
expect pass notation/staff.h 'constexpr int Twice(int x) { return 2 * x; }'
expect pass screen/main_screen.cpp '  const int localValue = 2;'
expect pass screen/main_screen.cpp '// constexpr int notChecked = 1;'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) wrong"
  exit 1
fi
echo "every misnamed constant was caught"

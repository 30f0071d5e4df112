#!/usr/bin/env bash
# The harness of the checks' own tests, sourced by each: a copy of the source tree, slips planted
# in it one at a time, and a tally of the cases the check got wrong. A test calls planted_copy,
# sets `check` (the command that checks the copy, an array), plants with expect or run, and ends
# with finish.

# planted_copy NAME ENTRY...: copies the ENTRYs of $ROOT that exist into a fresh temporary tree,
# $copy, removed when the test exits.
planted_copy() {
  local name="$1" entry
  shift
  copy="$(mktemp -d "${TMPDIR:-/tmp}/hv-$name.XXXXXX")"
  trap 'rm -rf "$copy"' EXIT
  for entry in "$@"; do
    if [ -e "$ROOT/$entry" ]; then cp -r "$ROOT/$entry" "$copy/"; fi
  done
  failures=0
}

# run WANT NAMED WHAT: runs the check on the copy as it is now. WANT is pass or fail; a failure
# must exit 1 with a report naming NAMED at the start of a line ("FILE:..."), or anywhere in it
# when `named_anywhere` is set.
run() {
  local want="$1" named="$2" what="$3" output status pattern
  set +e
  # shellcheck disable=SC2154  # `check` is the sourcing test's
  output="$("${check[@]}" 2>&1)"
  status=$?
  set -e
  if [ -n "${named_anywhere:-}" ]; then pattern="$named"; else pattern="^$named:"; fi
  if [ "$want" = fail ]; then
    if [ "$status" -ne 1 ] || ! grep -q -- "$pattern" <<<"$output"; then
      echo "NOT CAUGHT: $what (exit $status)"
      printf '%s\n' "$output" | tail -10 | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 0 ]; then
    echo "WRONGLY REFUSED: $what (exit $status)"
    printf '%s\n' "$output" | tail -10 | sed 's/^/  /'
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

# finish WHAT: the verdict, "every WHAT was caught" or the count of wrong cases (exit 1).
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) wrong"
    exit 1
  fi
  echo "every $1 was caught"
}

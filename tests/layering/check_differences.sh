#!/usr/bin/env bash
# Checks that the deliberate differences from the DOS original are marked at both ends, under
# ROOT (default: the tree this script is in):
#
# - every entry of docs/compatibility.md (a line "- ...") begins with its anchor,
#   <a id="NAME"></a>, NAME in lower case letters, digits and dashes, and no NAME is used twice;
# - every anchor is named by at least one tag "// differs: NAME" in the code (the program's
#   folders and platform/), at the place that makes the difference;
# - every tag names an anchor of the page.
#
# Prints one line per breach (file:line: what) and exits 1 when there is one, else 0.
set -euo pipefail

ROOT="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
PAGE=docs/compatibility.md
CODE_FOLDERS=(platform state midi notation screen setup progress help activities shell)

cd "$ROOT"
if [ ! -f "$PAGE" ]; then
  echo "check_differences: no $PAGE under $ROOT" >&2
  exit 2
fi

folders=()
for folder in "${CODE_FOLDERS[@]}"; do [ -d "$folder" ] && folders+=("$folder"); done

# file:line:NAME of every tag in the code.
tags="$(
  if [ ${#folders[@]} -gt 0 ]; then
    grep -rnoE --include='*.cpp' --include='*.h' '//[[:space:]]*differs:[[:space:]]*[^[:space:]]+' \
      "${folders[@]}" | sed -E 's/^([^:]*:[0-9]+):.*differs:[[:space:]]*/\1:/' | sort
  fi
)"

breaches="$(
  awk -v tags="$tags" '
    BEGIN {
      n = split(tags, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        name = lines[i]; sub(/^[^:]*:[0-9]+:/, "", name)
        where = lines[i]; sub(/:[^:]*$/, "", where)
        tagged[name] = 1
        tagAt[where] = name
      }
    }
    /^- / {
      if (match($0, /^- <a id="[a-z0-9-]+"><\/a>/)) {
        name = substr($0, 10, RLENGTH - 15)
        if (name in anchorLine)
          print FILENAME ":" FNR ": the anchor " name " is used twice (first on line " anchorLine[name] ")"
        else
          anchorLine[name] = FNR
      } else {
        print FILENAME ":" FNR ": an entry without its anchor <a id=\"NAME\"></a>"
      }
    }
    END {
      for (name in anchorLine)
        if (!(name in tagged))
          print FILENAME ":" anchorLine[name] ": no code is tagged \"// differs: " name "\""
      for (where in tagAt)
        if (!(tagAt[where] in anchorLine))
          print where ": the tag differs: " tagAt[where] " names no entry of " FILENAME
    }
  ' "$PAGE" | sort
)"

if [ -n "$breaches" ]; then
  echo "$breaches"
  echo "check_differences: $(echo "$breaches" | wc -l) difference(s) not marked at both ends"
  exit 1
fi
echo "check_differences: $(grep -c '^- ' "$PAGE") entries of $PAGE, each tagged in the code"

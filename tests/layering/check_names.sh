#!/usr/bin/env bash
# Checks the spelling of constants under ROOT (default: the tree this script is in): a constant
# declared at namespace scope (a line that begins with constexpr, const, inline constexpr or
# static constexpr) or a static constexpr member is named UPPER_SNAKE_CASE (a number, table or
# code of the program's subject) or kName (the machine's input and the glue around it), never in
# a third form, unless the design gives it another spelling (DESIGN_SPELLINGS). docs/developing.md
# states the rules.
#
# Prints one line per breach (file:line: what) and exits 1 when there is one, else 0.
set -euo pipefail

ROOT="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
FOLDERS=(platform state midi notation screen setup progress help activities shell)
# Constants whose name the design spells in neither form; they keep the design's spelling.
DESIGN_SPELLINGS="FourNoteChordTable"

cd "$ROOT"
present=()
for folder in "${FOLDERS[@]}"; do [ -d "$folder" ] && present+=("$folder"); done
if [ ${#present[@]} -eq 0 ]; then
  echo "check_names: no source folders under $ROOT" >&2
  exit 2
fi

files=()
while IFS= read -r f; do files+=("$f"); done < <(
  find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

breaches="$(
  awk -v design=" $DESIGN_SPELLINGS " '
    {
      line = $0
      sub(/\/\/.*/, "", line)
      # At namespace scope (column 0), or a static constexpr anywhere (a member or a local).
      if (line !~ /^((inline|static) )*(constexpr|const) / && line !~ /^[ \t]+static constexpr /) next
      # The name: the identifier before "=", "[" or "{" (not inside a template argument list).
      head = line
      sub(/[ \t]*(=|\[|\{).*$/, "", head)
      if (head ~ /\(/) next  # a constexpr function, not a constant
      name = head
      sub(/^.*[^A-Za-z0-9_]/, "", name)
      if (name == "" || head == name) next
      if (name ~ /^[A-Z][A-Z0-9]*(_[A-Z0-9]+)*$/ || name ~ /^k[A-Z0-9][A-Za-z0-9]*$/) next
      if (index(design, " " name " ") > 0) next
      print FILENAME ":" FNR ": the constant " name " is neither UPPER_SNAKE_CASE nor kName"
    }
  ' "${files[@]}"
)"

if [ -n "$breaches" ]; then
  echo "$breaches"
  echo "check_names: $(echo "$breaches" | wc -l) constant(s) misnamed (see docs/developing.md)"
  exit 1
fi
echo "check_names: the constants of ${#files[@]} files are UPPER_SNAKE_CASE or kName"

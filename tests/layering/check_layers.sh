#!/usr/bin/env bash
# Checks the seams of the source tree under ROOT (default: the tree this script is in):
#
# - program code (the folders of LAYERS) includes no platform header but platform/pc.h and the
#   platform headers it pulls in, no SDL, FluidSynth, PulseAudio, RtMidi, SQLite, libpq, libpng or zlib
#   header, and uses no std::filesystem, fopen, getenv, <chrono>, <thread>, <iostream> or
#   std::cout: the machine is reached only through platform/pc.h;
# - a platform/ file includes no program code (platform/host/main.cpp, which starts the
#   program, may);
# - a program folder includes only itself and the folders of lower layers.
#
# Prints one line per breach (file:line: what) and exits 1 when there is one, else 0.
set -euo pipefail

ROOT="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"

# The program's layers, lowest first; folders of one layer include none of each other.
# docs/architecture.md describes the same order.
LAYERS=(
  "state"
  "midi"
  "notation"
  "screen"
  "setup"
  "progress help"
  "activities"
  "shell"
)

cd "$ROOT"
if [ ! -f platform/pc.h ]; then
  echo "check_layers: no platform/pc.h under $ROOT" >&2
  exit 2
fi

# Folder -> layer number.
ranks=""
for ((i = 0; i < ${#LAYERS[@]}; i++)); do
  for folder in ${LAYERS[$i]}; do ranks+="$folder=$i "; done
done

# The platform headers program code may include: platform/pc.h and what it pulls in.
allowed=" platform/pc.h "
queue=(platform/pc.h)
while [ ${#queue[@]} -gt 0 ]; do
  header="${queue[0]}"
  queue=("${queue[@]:1}")
  while IFS= read -r included; do
    case "$allowed" in *" $included "*) continue ;; esac
    allowed+="$included "
    queue+=("$included")
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(platform\/[^"]*\)".*/\1/p' \
    "$header")
done

program_files=()
for layer in "${LAYERS[@]}"; do
  for folder in $layer; do
    [ -d "$folder" ] || continue
    while IFS= read -r f; do program_files+=("$f"); done < <(
      find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  done
done
platform_files=()
while IFS= read -r f; do platform_files+=("$f"); done < <(
  find platform -type f \( -name '*.cpp' -o -name '*.h' \) ! -path platform/host/main.cpp | sort)

breaches=$(
  {
    if [ ${#program_files[@]} -gt 0 ]; then
      awk -v ranks="$ranks" -v allowed="$allowed" -v kind=program -f - "${program_files[@]}" <<'AWK'
BEGIN {
  n = split(ranks, pairs, " ")
  for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
}
FNR == 1 { folder = FILENAME; sub(/\/.*/, "", folder) }
{
  line = $0
  sub(/\/\/.*/, "", line)  # comments say what they like
  if (match(line, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/)) {
    target = line
    sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    top = target; sub(/\/.*/, "", top)
    if (top == "platform") {
      if (index(allowed, " " target " ") == 0)
        print FILENAME ":" FNR ": includes " target " (the machine is reached through platform/pc.h)"
    } else if (top in rank && top != folder) {
      if (rank[top] + 0 >= rank[folder] + 0)
        print FILENAME ":" FNR ": " folder "/ includes " target " (" top "/ is not in a lower layer)"
    }
  }
  if (match(line, /^[ \t]*#[ \t]*include[ \t]*<[^>]*>/)) {
    target = line
    sub(/^[^<]*</, "", target); sub(/>.*/, "", target)
    if (target ~ /^(SDL|SDL2\/|fluidsynth|pulse\/|rtmidi\/|RtMidi|sqlite3|libpq-fe\.h|png\.h|pngconf\.h|zlib\.h|zconf\.h)/)
      print FILENAME ":" FNR ": includes <" target "> (only the platform uses host libraries)"
    else if (target == "filesystem" || target == "chrono" || target == "thread" || target == "iostream")
      print FILENAME ":" FNR ": includes <" target "> (files, time and threads are the machine's)"
  }
  if (line ~ /std::filesystem|(^|[^A-Za-z0-9_])(fopen|getenv)[ \t]*\(|std::cout/) {
    print FILENAME ":" FNR ": uses a host service (" line ")"
  }
}
AWK
    fi
    awk -v ranks="$ranks" -f - "${platform_files[@]}" <<'AWK'
BEGIN {
  n = split(ranks, pairs, " ")
  for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
}
{
  line = $0
  sub(/\/\/.*/, "", line)
  if (match(line, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/)) {
    target = line
    sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    top = target; sub(/\/.*/, "", top)
    if (top in rank)
      print FILENAME ":" FNR ": the platform includes program code " target
  }
}
AWK
  }
)

if [ -n "$breaches" ]; then
  echo "$breaches"
  echo "check_layers: $(echo "$breaches" | wc -l) breach(es) of the seams (see docs/architecture.md)"
  exit 1
fi
echo "check_layers: ${#program_files[@]} program files and ${#platform_files[@]} platform files keep the seams"

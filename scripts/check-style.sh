#!/usr/bin/env bash
# The habits continuous integration holds the tree to, before any build:
# - every C++ file is as clang-format leaves it (.clang-format at the top; `make format` fixes);
# - every shell script of the project passes shellcheck.
# Prints what is wrong and exits 1 when something is, else 0.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

cpp_files=()
while IFS= read -r -d '' f; do cpp_files+=("$f"); done < <(
  find platform state shell screen notation midi activities progress setup help tests bench \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ! clang-format --dry-run --Werror "${cpp_files[@]}"; then
  echo "check-style: files that clang-format would change (run make format)" >&2
  status=1
fi

scripts=(.ci/run)
while IFS= read -r -d '' f; do scripts+=("$f"); done < <(
  find scripts tests packaging bench -name '*.sh' -print0 | sort -z)
if ! shellcheck "${scripts[@]}"; then
  echo "check-style: shellcheck findings in the scripts above" >&2
  status=1
fi

[ "$status" -eq 0 ] && echo "check-style: ${#cpp_files[@]} C++ files formatted, ${#scripts[@]} scripts clean"
exit "$status"

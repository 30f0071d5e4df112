#!/usr/bin/env bash
# The planted slips are written in single quotes on purpose: they must not expand here.
# shellcheck disable=SC2016
# The style check (scripts/check-style.sh) against slips planted, one at a time, in a copy of the
# source tree under ROOT: each must be reported (exit 1, naming the file), and the unchanged copy
# must pass.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

ROOT="${1:?usage: check_style_test.sh SOURCE_ROOT}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=planted.sh
source "$here/planted.sh"
planted_copy style .clang-format .ci scripts platform state shell screen notation midi activities \
  progress setup help tests bench packaging
rm -rf "$copy/tests/data"  # pictures: nothing to check, much to copy
check=(bash "$copy/scripts/check-style.sh")
named_anywhere=1

run pass "" "the unchanged copy"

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

finish "planted slip"

#!/usr/bin/env bash
# The constant-name check against misnamed constants planted, one at a time, in a copy of the
# source tree under ROOT: each must be reported (exit 1, naming the file), and what is allowed
# must pass.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

ROOT="${1:?usage: check_names_test.sh SOURCE_ROOT}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=planted.sh
source "$here/planted.sh"
planted_copy names platform state shell screen notation midi activities progress setup help
check=(bash "$here/check_names.sh" "$copy")

run pass "" "the unchanged copy"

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

finish "misnamed constant"

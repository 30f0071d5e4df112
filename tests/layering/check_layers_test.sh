#!/usr/bin/env bash
# The seam check against breaches planted, one at a time, in a copy of the source tree under
# ROOT: each must be reported (exit 1, naming the file), and what is allowed must pass.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

ROOT="${1:?usage: check_layers_test.sh SOURCE_ROOT}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=planted.sh
source "$here/planted.sh"
planted_copy layering platform state shell screen notation midi activities progress setup help
check=(bash "$here/check_layers.sh" "$copy")

# The tree as it stands keeps its seams.
run pass "" "the unchanged copy"

# A folder including one of a higher layer, and one of the same layer.
expect fail notation/staff.cpp '#include "screen/main_screen.h"'
expect fail state/mouse.cpp '#include "midi/voices.h"'
expect fail midi/voices.cpp '#include "shell/startup.h"'
expect fail screen/main_screen.cpp '#include "activities/frame/frame.h"'
expect fail progress/file_menu.cpp '#include "help/help_menu.h"'
expect fail activities/frame/frame.h '#  include "shell/program.h"'
# The same through a path beside the including file, and a path out of the tree.
expect fail notation/staff.cpp '#include "../screen/main_screen.h"'
expect fail midi/voices.cpp '#include "./../activities/frame/frame.h"'
expect fail activities/frame/frame.h '#include "../../shell/program.h"'
expect fail screen/input.cpp '#include "../platform/host/sdl_window.h"'
expect fail state/mouse.cpp '#include "../../outside.h"'
expect fail platform/devices/bios.cpp '#include "../../state/state.h"'
expect fail platform/host/script.cpp '#include "../../../shell/startup.h"'
# Platform headers other than platform/pc.h and what it pulls in.
expect fail midi/voices.cpp '#include "platform/host/sdl_window.h"'
expect fail screen/input.cpp '#include "platform/midi/mpu401.h"'
# Host libraries and host services.
expect fail screen/main_screen.cpp '#include <SDL.h>'
expect fail midi/playback.cpp '#include <fluidsynth.h>'
expect fail midi/mpu_driver.cpp '#include <rtmidi/RtMidi.h>'
expect fail progress/statistics.cpp '#include <sqlite3.h>'
expect fail activities/practice/practice_history.cpp '#include <libpq-fe.h>'
expect fail screen/title_screen.cpp '#include <png.h>'
expect fail setup/data_files.cpp '#include <zlib.h>'
expect fail state/mouse.cpp '#include <chrono>'
expect fail state/mouse.cpp '#include <thread>'
expect fail help/help_menu.cpp '#include <filesystem>'
expect fail setup/data_files.cpp 'static FILE* f = fopen("x", "r");'
expect fail shell/command_line.cpp 'static const char* home = getenv("HOME");'
expect fail setup/data_files.cpp 'static bool there = std::filesystem::exists("x");'
expect fail shell/main_loop.cpp 'void Say() { std::cout << 1; }'
# The platform including program code.
expect fail platform/devices/bios.cpp '#include "state/state.h"'
expect fail platform/host/script.cpp '#include "shell/startup.h"'

# What is allowed.
expect pass screen/input.cpp '#include "platform/devices/keyboard.h"'
expect pass notation/staff.cpp '#include "midi/voices.h"'
expect pass notation/staff.cpp '#include "../midi/voices.h"'
expect pass screen/input.cpp '#include "../platform/pc.h"'
expect pass platform/host/script.cpp '#include "../midi/outputs.h"'
expect pass activities/dictation/dictation_loop.cpp '#include "../frame/frame.h"'
expect pass shell/main_loop.cpp '#include "activities/activity_menu.h"'
expect pass setup/data_files.cpp '// a comment may say fopen("x") and getenv("HOME")'
expect pass platform/host/main.cpp '#include "shell/startup.h"'

finish "planted breach"

// CommandCode: the user command of one pass of the main loop or of an activity's poll, as the
// key table and the hit test of the main screen give it (commandCode, state/state.h). The menu
// bar, the status area and the icons use the same numbers as their Highlight items.
#pragma once

#include <cstdint>

namespace hv {

enum CommandCode : int16_t {
  CMD_NONE = -1,
  CMD_FILE = 1,
  CMD_ACTIVITY = 2,
  CMD_PERFORMANCE = 3,
  CMD_SETUP = 4,
  CMD_HELP = 5,
  CMD_ABORT = 6,  // also the Highlight item of the aBort menu entry
  CMD_LOGO = 7,   // the maker's entry of the menu bar: the logo tune
  CMD_STATISTICS = 8,
  CMD_PRACTICE = 9,  // the Practice menu of a practice start (no Highlight item of its own)
  CMD_FIRST_STAFF_ROW = 10,   // 10..33: the StaffPosition of a staff row
  CMD_LAST_PITCHED_ROW = 32,  // the last row a note can be placed on in Free Form Play
  CMD_LAST_STAFF_ROW = 33,    // the ledger line below the bass staff (Melodic Dictation only)
  CMD_FIRST_NOTE_ICON = 35,   // 35..39: the note icons (NoteCode)
  CMD_LAST_NOTE_ICON = 39,
  CMD_OOPS = 40,
  CMD_OKAY = 41,  // also "a box was chosen" in the answer-box loops
  CMD_REPLAY = 42,
  CMD_ARPEGG = 43,
  CMD_FASTER = 44,
  CMD_SLOWER = 45,
  CMD_FIRST_ACCIDENTAL_ICON = 46,  // 46..50: the accidental icons (AccidentalCode)
  CMD_LAST_ACCIDENTAL_ICON = 50,
  CMD_SPEED_BAR = 51,
};

}  // namespace hv

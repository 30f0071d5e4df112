// The Activity pull-down: a two-column list of the fourteen activities, opened from the menu
// bar (CommandCode 2) in Free Form Play. Choosing an entry launches that activity; after it
// returns the program is back in Free Form Play with an empty score.
#pragma once

#include <cstdint>

namespace hv {

// Opens the pull-down, runs its input loop and either closes it (nothing changes) or launches
// the chosen activity and, after it returns, restores Free Form Play.
void ActivityMenu();

// What a click at a virtual point does in the open menu.
enum class MenuClick {
  Close,   // outside the entries: the menu closes
  Ignore,  // rows 7 and 8 of the second column: the menu stays as it is
  Launch,  // an entry: it is highlighted and launched
};
// The effect of a click at virtual (vx, vy); `item` is the entry's item code (11..24) for Launch.
MenuClick ActivityMenuClick(int vx, int vy, int16_t& item);
// The virtual point Enter clicks for item 11..24.
void ActivityMenuEnterPoint(int16_t item, int& vx, int& vy);
// Up (up = true) and Down from `item`, wrapping between 11 and 24.
int16_t ActivityMenuStep(int16_t item, bool up);

}  // namespace hv

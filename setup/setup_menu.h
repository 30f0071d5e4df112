// The Setup pull-down and the first-run setup screens.
#pragma once

#include <cstdint>

namespace hv {

// The Setup menu's remembered item (highlight codes 65..69) and the one highlighted while
// the menu is open.
struct SetupMenuRecord {
  int16_t lastSetupItem = 65;
  int16_t previousSetupItem = 65;
};
inline SetupMenuRecord setupMenuState;
// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline int16_t& lastSetupItem = setupMenuState.lastSetupItem;
inline int16_t& previousSetupItem = setupMenuState.previousSetupItem;

void OpenSetupMenu();
void FirstRunInstruments();
void FirstRunInterface();

}  // namespace hv

// The Setup pull-down and the first-run setup screens.
#pragma once

#include <cstdint>

namespace hv {

// The Setup menu's remembered item (highlight codes 65..69) and the one highlighted while
// the menu is open. SetDefaults puts 65 back.
inline int16_t lastSetupItem = 65;
inline int16_t previousSetupItem = 65;

void OpenSetupMenu();
void FirstRunInstruments();
void FirstRunInterface();

}  // namespace hv

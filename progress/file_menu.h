// The File pull-down: Load, Add, Save, New, Quit.
#pragma once

#include <cstdint>

namespace hv {

// The File menu's remembered item (highlight codes 59..63) and the one highlighted while the
// menu is open.
struct FileMenuRecord {
  int16_t lastFileItem = 59;
  int16_t previousFileItem = 59;
};
inline FileMenuRecord fileMenuState;
// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline int16_t& lastFileItem = fileMenuState.lastFileItem;
inline int16_t& previousFileItem = fileMenuState.previousFileItem;

void OpenFileMenu();

}  // namespace hv

// The File pull-down: Load, Add, Save, New, Quit.
#pragma once

#include <cstdint>

namespace hv {

// The File menu's remembered item (highlight codes 59..63) and the one highlighted while the
// menu is open. SetDefaults puts 59 back.
inline int16_t lastFileItem = 59;
inline int16_t previousFileItem = 59;

void OpenFileMenu();

}  // namespace hv

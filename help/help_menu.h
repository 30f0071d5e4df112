// The Help pull-down and its help screens.
#pragma once

namespace hv {

void OpenHelpMenu();

}  // namespace hv

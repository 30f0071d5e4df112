// The File pull-down: Load, Add, Save, New, Quit.
#pragma once

namespace hv {

void OpenFileMenu();

}  // namespace hv

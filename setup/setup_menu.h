// The Setup pull-down and the first-run setup screens.
#pragma once

namespace hv {

void OpenSetupMenu();
void FirstRunInstruments();
void FirstRunInterface();

}  // namespace hv

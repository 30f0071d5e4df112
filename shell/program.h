// The program's entry point, called by the host once the machine is bound.
#pragma once

namespace hv {

// Runs Harmovista from start-up to its end. Ends through pc::Halt (Quit, a fatal stop).
void RunProgram();

}  // namespace hv

// The sound libraries' own messages on standard error.
#pragma once

namespace hv::pc {

// Silences what the ALSA and JACK client libraries would print by themselves (ALSA prints
// eight lines when there is no sound card, JACK two when no server runs): the host reports
// each problem in one line of its own. Safe to call more than once.
void SilenceLibraryMessages();

}  // namespace hv::pc

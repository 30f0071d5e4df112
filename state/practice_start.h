// The kind of start. A start from the desktop menu (--menu), with a practice option, or for a
// student whose practice choice was kept from an earlier run is a practice start: the screens
// gain the Practice menu, the Progress screen, words after each judgement and the Practice help.
// A plain start keeps every screen of the DOS original.
#pragma once

namespace hv {

inline bool practiceStart = false;

}  // namespace hv

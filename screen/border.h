// The thick frame around the whole screen (the title screen and the Statistics screen).
#pragma once

namespace hv {

// The thick frame around the whole screen, in `colour`.
void DrawScreenBorder(int colour);

}  // namespace hv

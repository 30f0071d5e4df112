// The wait at the end of a judged answer: a key or a click ends it.
#pragma once

namespace hv {

// Blocks until a key is pressed or a mouse button is clicked. Leaves commandCode 6 when the
// student asked for aBort (Alt-B, or a click on the aBort menu item), and when the window is
// to be closed (the request stays pending for the main loop).
void WaitForClickOrKey();

}  // namespace hv

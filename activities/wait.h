// The wait at the end of a judged answer: a key or a click ends it.
#pragma once

namespace hv {

// Blocks until a key is pressed or a mouse button is clicked. Leaves commandCode 6 when the
// student asked for aBort (Alt-B, or a click on the aBort menu item).
void WaitForClickOrKey();

}  // namespace hv

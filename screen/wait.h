// The wait at the end of a judged answer: a key or a click ends it.
#pragma once

namespace hv {

// Blocks until a key is pressed or a mouse button is clicked. Leaves commandCode 6 when the
// student asked for aBort (Alt-B, or a click on the aBort menu item), and when the window is
// to be closed (the request stays pending for the main loop).
void WaitForClickOrKey();

// The end of a screen drawn over the main screen (Statistics, Progress): waits as
// WaitForClickOrKey does, then returns to the main screen.
void WaitThenRedrawMainScreen();
// Clears the screen, draws the main screen and the score again and forgets the clicks made.
void ReturnToMainScreen();

}  // namespace hv

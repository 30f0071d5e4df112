// The Progress screen of a practice start: per activity the accuracy of its last launches as
// bars, the level reached and the answers of the last seven days; the skills due for review
// today and the three weakest, from the answer history.
#pragma once

namespace hv {

// Draws the screen over the main screen, waits for a click or a key, then draws the main
// screen again.
void ShowProgressScreen();

}  // namespace hv

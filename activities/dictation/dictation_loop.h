// The answer loop of the dictation activities: the student writes on the staff through the
// activity input poll (notes placed and removed there) until oKay.
#pragma once

#include <functional>

namespace hv {

struct DictationLoop {
  // Plays the question again; called on Replay while timesHeard < replayCount, after the
  // Replay icon was flashed and timesHeard counted. A Replay beyond the allowance does nothing.
  std::function<void()> replay;
  // Draws again what the staves' own redrawing leaves out, after a help screen redrew the main
  // screen and the score, or a note taken away redrew its staff (empty: nothing).
  std::function<void()> redrawStaves;
};

// Returns true on oKay, false on aBort (the try withdrawn; the activity returns).
bool RunDictationAnswerLoop(const DictationLoop& loop);

}  // namespace hv

// The answer loop of the dictation activities.
#include "activities/dictation/dictation_loop.h"

#include "activities/frame/frame.h"
#include "activities/practice/answer_history.h"
#include "state/state.h"

namespace hv {

bool RunDictationAnswerLoop(const DictationLoop& loop) {
  EndOfQuestion();
  do {
    // The poll places and removes the student's notes itself; a note taken away (Oops or a
    // right click) redraws its staff.
    const int written = entryCount;
    ActivityInputPoll();
    if (entryCount < written && loop.redrawStaves) loop.redrawStaves();
    switch (commandCode) {
      case CMD_ABORT:
        WithdrawTry();
        return false;
      case CMD_REPLAY:
        if (ReplayAllowed()) {
          FlashItem(CMD_REPLAY);
          ++timesHeard;
          if (loop.replay) loop.replay();
        }
        break;
      case CMD_HELP:
        if (loop.redrawStaves) loop.redrawStaves();
        break;
      default:
        break;
    }
  } while (commandCode != CMD_OKAY);
  return true;
}

}  // namespace hv

// Box-by-box presentation of the examples of Melodic Shapes and Rhythms.
#include "activities/presented_examples/box_presentation.h"

#include "platform/pc.h"
#include "state/state.h"

namespace hv {

namespace {

// differs: shapes-redraw-after-help
// The question and the boxes presented so far, after a Help pull-down (a help screen returns
// to a freshly drawn main screen).
void RedrawAfterHelp(const BoxPresentation& presentation) {
  if (presentation.redrawQuestion) presentation.redrawQuestion();
  for (int n = 1; n <= presentation.presented; ++n) DrawAnswerBox(n);
}

}  // namespace

LoopSignal PresentBoxes(BoxPresentation& presentation, int& chosenBox) {
  for (int k = 1; k <= ANSWER_BOX_COUNT; ++k) {
    DrawAnswerBox(k);
    presentation.presented = k;
    if (presentation.pollBeforeBox) {
      ActivityInputPoll();
      if (commandCode == CMD_HELP && presentation.helpAgain) RunActivityHelp();
      if (commandCode == CMD_ABORT) return LoopSignal::Aborted;
      if (commandCode == CMD_HELP) RedrawAfterHelp(presentation);
    }
    if (presentation.play) presentation.play(k);
    if (k < ANSWER_BOX_COUNT || presentation.pauseAfterLast) pc::Delay(presentation.pauseMs);
    PollAnswerBoxes(k, chosenBox);
    if (commandCode == CMD_OKAY) return LoopSignal::Chosen;
    if (commandCode == CMD_ABORT) return LoopSignal::Aborted;
    if (commandCode == CMD_HELP) RedrawAfterHelp(presentation);
  }
  return LoopSignal::Continue;
}

void DrawRightBoxIfMissing(int rightBox, int presented) {
  if (rightBox > presented) DrawAnswerBox(rightBox);
}

}  // namespace hv

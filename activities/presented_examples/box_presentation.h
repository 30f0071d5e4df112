// The presentation of four examples box by box (Melodic Shapes and Rhythms): each box is drawn,
// its example played and the boxes presented so far may be chosen at once.
#pragma once

#include <functional>

#include "activities/frame/frame.h"

namespace hv {

struct BoxPresentation {
  // Plays the example of box k (1..4).
  std::function<void(int k)> play;
  // Draws the question again after the Help pull-down (the boxes presented so far follow).
  std::function<void()> redrawQuestion;
  // The pause after each example; `pauseAfterLast`: also after the fourth.
  unsigned pauseMs = 1200;
  bool pauseAfterLast = false;
  // The first presentation runs one ActivityInputPoll after drawing each box; `helpAgain`: a
  // Help there opens the Help pull-down once more before the question is drawn again.
  bool pollBeforeBox = false;
  bool helpAgain = false;
  // Out: the boxes drawn so far.
  int presented = 0;
};

// Presents the boxes 1..4: Chosen (chosenBox set) ends it early, Aborted when the student asked
// for aBort (the caller withdraws the try), Continue after the fourth box.
LoopSignal PresentBoxes(BoxPresentation& presentation, int& chosenBox);

// After judging: draws box `rightBox` when the presentation ended before it was drawn, so that
// the pointer can mark it.
void DrawRightBoxIfMissing(int rightBox, int presented);

}  // namespace hv

// The wait at the end of a judged answer, of a help screen, a message and the statistics and
// progress screens, and their return to the main screen.
#include "screen/wait.h"

#include "notation/score.h"
#include "platform/pc.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "state/command_codes.h"
#include "state/keys.h"
#include "state/state.h"

namespace hv {

namespace {

void DrainKeyboard() {
  while (pc::KeyPressed()) pc::ReadKey();
}
}  // namespace

void WaitForClickOrKey() {
  MouseFlush();
  DrainKeyboard();
  for (;;) {
    if (pc::KeyPressed()) {
      if (pc::ReadKey() == 0 && pc::ReadKey() == kScanAltB) commandCode = CMD_ABORT;
      break;
    }
    ButtonPresses left = MouseButtonPresses(kLeftButton);
    if (left.pressCount > 0) {
      commandCode = HitTest(left.pressX, left.pressY);
      break;
    }
    if (MouseButtonPresses(kRightButton).pressCount > 0) break;
    // Closing the window ends the wait as aBort does: an activity leaves at once and the main
    // loop then asks about quitting. Nothing is flashed on a screen that is about to go.
    if (pc::QuitRequested()) {
      commandCode = CMD_ABORT;
      return;
    }
  }
  if (commandCode == CMD_ABORT) Highlight(CMD_ABORT, false);
}

void WaitThenRedrawMainScreen() {
  WaitForClickOrKey();
  ReturnToMainScreen();
}

void ReturnToMainScreen() {
  MouseHide();
  pc::Gfx().ClearDevice();
  MouseShow();
  DrawMainScreen();
  DrawScore();
  MouseFlush();
}

}  // namespace hv

// The main event loop: one key or, failing that, the mouse presses become one CommandCode, and
// the code is dispatched.
#include <cctype>

#include "activities/activity_menu.h"
#include "help/help_menu.h"
#include "midi/mpu_driver.h"
#include "midi/playback.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/replay.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "progress/file_menu.h"
#include "progress/practice_menu.h"
#include "progress/statistics.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "screen/message_window.h"
#include "screen/performance_menu.h"
#include "setup/setup_menu.h"
#include "shell/startup.h"
#include "state/command_codes.h"
#include "state/keys.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// The device point of the current command (a click's press position, or the crossbars').
int commandX = 0;
int commandY = 0;

// currentIcon changes last because the first Highlight call still needs the old icon's code;
// picking the icon already chosen passes the same code to both calls.
void SelectIcon(int16_t code) {
  Highlight(currentIcon, true);
  Highlight(code, true);
  currentIcon = code;
}

// Takes at most one key per pass, without waiting for one. Folding to upper case gives
// MainKeyCommand the same byte for 'a' and 'A'.
void ReadKeyboard() {
  if (!pc::KeyPressed()) return;
  const uint8_t ch = static_cast<uint8_t>(std::toupper(pc::ReadKey()));
  if (ch != 0) {
    commandCode = MainKeyCommand(ch, 0);
    return;
  }
  // A 0 byte announces an extended key, so its scan code is read in the same pass; left waiting,
  // it would be taken for a character on the next one.
  const uint8_t scanCode = pc::ReadKey();
  if (IsArrowKey(scanCode)) {
    // The crossbars take over until Enter or a cancel; their point is hit-tested as a click.
    int x = 0, y = 0;
    MoveCrossbars(x, y);
    commandX = x;
    commandY = ToDevY(y);
    commandCode = HitTest(commandX, commandY);
    return;
  }
  commandCode = MainKeyCommand(0, scanCode);
}

// Presses since the last call collapse into one command: three clicks between two passes give
// pressCount 3 but a single hit test, at the last press position.
void ReadLeftButton() {
  const ButtonPresses left = MouseButtonPresses(kLeftButton);
  if (left.pressCount > 0) {
    commandX = left.pressX;
    commandY = left.pressY;
    commandCode = HitTest(commandX, commandY);
  }
}

void ReadRightButton() {
  const ButtonPresses right = MouseButtonPresses(kRightButton);
  if (right.pressCount > 0) {
    // A right click only erases; it never dispatches.
    const int16_t code = HitTest(right.pressX, right.pressY);
    EraseIcon(right.pressX, code);
    commandCode = CMD_NONE;
  }
}

}  // namespace

void DispatchCommand(int16_t code) {
  switch (code) {
    case CMD_FILE:
      Highlight(CMD_FILE, false);
      OpenFileMenu();
      return;
    case CMD_ACTIVITY:
      Highlight(CMD_ACTIVITY, false);
      ActivityMenu();
      return;
    case CMD_PERFORMANCE:
      Highlight(CMD_PERFORMANCE, false);
      PerformanceMenu();
      return;
    case CMD_SETUP:
      Highlight(CMD_SETUP, false);
      OpenSetupMenu();
      return;
    case CMD_HELP:
      Highlight(CMD_HELP, false);
      OpenHelpMenu();
      return;
    case CMD_ABORT:
      Highlight(CMD_ABORT, false);
      PlayBuzz();
      return;
    case CMD_LOGO:
      Highlight(CMD_LOGO, false);
      PlayTitleMusic(speed);
      return;
    case CMD_STATISTICS:
      ShowStatistics();
      return;
    case CMD_PRACTICE:
      OpenPracticeMenu();
      return;
    case CMD_OOPS:
      Highlight(CMD_OOPS, false);
      if (entryCount > 0) {
        RemoveLastIcon();
      } else if (rememberedCount > 0) {
        entryCount = rememberedCount;
        DrawScore();
      }
      return;
    case CMD_OKAY:
      Highlight(CMD_OKAY, false);
      // Okay moves only the count aside, which lets Oops bring the score back: with 5 entries,
      // rememberedCount becomes 5 and entryCount 0, and an Oops right after sets 5 again and
      // redraws. A second Okay on empty staves stores 0, leaving Oops nothing to restore.
      rememberedCount = entryCount;
      entryCount = 0;
      DrawEmptyStaves(1);
      return;
    case CMD_REPLAY:
      Highlight(CMD_REPLAY, false);
      if (playing) {
        MpuStopPlay();
      } else {
        ReplayScore();
      }
      return;
    case CMD_ARPEGG:
      Highlight(CMD_ARPEGG, false);
      PlayBuzz();
      return;
    case CMD_FASTER:
    case CMD_SLOWER:
      ChangeSpeed(code);
      return;
    case CMD_SPEED_BAR:
      SetSpeedFromBar(commandY);
      return;
    default:
      break;
  }
  // Rows and icons are ranges, so they are tested after the switch. Code 12 places currentIcon on
  // row 12 at commandX; code 33 lies outside both ranges and does nothing.
  if (code >= CMD_FIRST_STAFF_ROW && code <= CMD_LAST_PITCHED_ROW) {
    PlaceIcon(code, commandX, currentIcon);
  } else if ((code >= CMD_FIRST_NOTE_ICON && code <= CMD_LAST_NOTE_ICON) ||
             (code >= CMD_FIRST_ACCIDENTAL_ICON && code <= CMD_LAST_ACCIDENTAL_ICON)) {
    SelectIcon(code);
  }
}

void HandleCloseRequest() {
  if (StudentHasProgress()) {
    quitRequested = ConfirmYesNo(kConfirmDiscard);
  } else {
    quitRequested = true;
  }
  // Reached after either answer. MainLoopPass tests for a request on each pass until quitRequested
  // is set, so one left pending after a No would bring the question up again.
  pc::AcknowledgeQuitRequest();
}

// The code is cleared first so that a pass without input cannot repeat the previous command. The
// buttons are read only while no command has been found, the left before the right.
void MainLoopPass() {
  commandCode = CMD_NONE;
  if (playEnded) MpuStopPlay();
  ReadKeyboard();
  if (commandCode == CMD_NONE) ReadLeftButton();
  if (commandCode == CMD_NONE) ReadRightButton();
  if (commandCode > 0) DispatchCommand(commandCode);
  if (!quitRequested && pc::QuitRequested()) HandleCloseRequest();
  if (!quitRequested) ShowHostNotices();
}

void MainLoop() {
  while (!quitRequested) MainLoopPass();
}

}  // namespace hv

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
#include "progress/statistics.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "screen/performance_menu.h"
#include "setup/setup_menu.h"
#include "shell/startup.h"
#include "state/keys.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// The device point of the current command (a click's press position, or the crossbars').
int commandX = 0;
int commandY = 0;

void SelectIcon(int16_t code) {
  Highlight(currentIcon, true);
  Highlight(code, true);
  currentIcon = code;
}

void ReadKeyboard() {
  if (!pc::KeyPressed()) return;
  const uint8_t ch = static_cast<uint8_t>(std::toupper(pc::ReadKey()));
  if (ch != 0) {
    commandCode = MainKeyCommand(ch, 0);
    return;
  }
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
    commandCode = -1;
  }
}

}  // namespace

int16_t MainKeyCommand(uint8_t ch, uint8_t scanCode) {
  if (ch != 0) {
    switch (ch) {
      case '+':
        return 44;
      case '-':
        return 45;
      case 'A':
        return 43;
      case 'K':
        return 41;
      case 'O':
        return 40;
      case 'R':
        return 42;
      case 'S':
        return 8;
      default:
        return -1;
    }
  }
  switch (scanCode) {
    case kScanAltU:
      return 7;
    case kScanAltP:
      return 3;
    case kScanAltA:
      return 2;
    case kScanAltS:
      return 4;
    case kScanAltF:
      return 1;
    case kScanAltH:
      return 5;
    case kScanAltB:
      return 6;
    default:
      break;
  }
  if (scanCode >= kScanF1 && scanCode <= kScanF5)
    return static_cast<int16_t>(35 + scanCode - kScanF1);
  if (scanCode >= kScanF6 && scanCode <= kScanF10)
    return static_cast<int16_t>(46 + scanCode - kScanF6);
  return -1;
}

void DispatchCommand(int16_t code) {
  switch (code) {
    case 1:
      Highlight(1, false);
      OpenFileMenu();
      return;
    case 2:
      Highlight(2, false);
      ActivityMenu();
      return;
    case 3:
      Highlight(3, false);
      PerformanceMenu();
      return;
    case 4:
      Highlight(4, false);
      OpenSetupMenu();
      return;
    case 5:
      Highlight(5, false);
      OpenHelpMenu();
      return;
    case 6:
      Highlight(6, false);
      PlayBuzz();
      return;
    case 7:
      Highlight(7, false);
      PlayTitleMusic(speed);
      return;
    case 8:
      ShowStatistics();
      return;
    case 40:
      Highlight(40, false);
      if (entryCount > 0) {
        RemoveLastIcon();
      } else if (rememberedCount > 0) {
        entryCount = rememberedCount;
        DrawScore();
      }
      return;
    case 41:
      Highlight(41, false);
      rememberedCount = entryCount;
      entryCount = 0;
      DrawEmptyStaves(1);
      return;
    case 42:
      Highlight(42, false);
      if (playing) {
        MpuStopPlay();
      } else {
        ReplayScore();
      }
      return;
    case 43:
      Highlight(43, false);
      PlayBuzz();
      return;
    case 44:
    case 45:
      ChangeSpeed(code);
      return;
    case 51:
      SetSpeedFromBar(commandY);
      return;
    default:
      break;
  }
  if (code >= 10 && code <= 32) {
    PlaceIcon(code, commandX, currentIcon);
  } else if ((code >= 35 && code <= 39) || (code >= 46 && code <= 50)) {
    SelectIcon(code);
  }
}

void HandleCloseRequest() {
  if (StudentHasProgress()) {
    quitRequested = ConfirmYesNo(kConfirmDiscard);
  } else {
    quitRequested = true;
  }
  pc::AcknowledgeQuitRequest();
}

void MainLoopPass() {
  commandCode = -1;
  if (playEnded) MpuStopPlay();
  ReadKeyboard();
  if (commandCode == -1) ReadLeftButton();
  if (commandCode == -1) ReadRightButton();
  if (commandCode > 0) DispatchCommand(commandCode);
  if (!quitRequested && pc::QuitRequested()) HandleCloseRequest();
}

void MainLoop() {
  while (!quitRequested) MainLoopPass();
}

}  // namespace hv

// The shared activity state, the tally and the activity input poll.
#include "activities/frame/frame.h"

#include <cctype>

#include "activities/frame/feedback.h"
#include "activities/practice/answer_history.h"
#include "activities/practice/practice.h"
#include "help/help_menu.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/performance_menu.h"
#include "state/keys.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// The device point of the poll's command (a press position, or the crossbars' crossing).
int commandX = 0;
int commandY = 0;

// An activity's keys are the main screen's (MainKeyCommand) but for those that do nothing while
// it runs: Statistics, the title music and the Activity and Setup menus. (A click on those items
// still reaches ActOnPollCommand.)
int16_t PollKeyCommand(uint8_t ch, uint8_t scanCode) {
  const int16_t code = MainKeyCommand(ch, scanCode);
  switch (code) {
    case CMD_STATISTICS:
    case CMD_LOGO:
    case CMD_ACTIVITY:
    case CMD_SETUP:
      return CMD_NONE;
    default:
      return code;
  }
}

void ReadPollKey() {
  const uint8_t ch = static_cast<uint8_t>(std::toupper(pc::ReadKey()));
  if (ch != 0) {
    commandCode = PollKeyCommand(ch, 0);
    return;
  }
  const uint8_t scanCode = pc::ReadKey();
  if (IsArrowKey(scanCode)) {
    int x = 0;
    int y = 0;
    MoveCrossbars(x, y);
    commandX = x;
    commandY = ToDevY(y);
    commandCode = HitTest(commandX, commandY);
    return;
  }
  commandCode = PollKeyCommand(0, scanCode);
}

void SelectIcon(int16_t code) {
  Highlight(currentIcon, true);
  Highlight(code, true);
  currentIcon = code;
}

void ActOnPollCommand() {
  const int16_t code = commandCode;
  if (code < 1) return;
  switch (code) {
    case CMD_FILE:
    case CMD_ACTIVITY:
    case CMD_SETUP:
    case CMD_PRACTICE:
      // These menus stay closed while an activity runs.
      FlashItem(code);
      PlayBuzz();
      return;
    case CMD_PERFORMANCE:
      FlashItem(CMD_PERFORMANCE);
      PerformanceMenu();
      return;
    case CMD_HELP:
      RunActivityHelp();
      return;
    case CMD_ABORT:
      FlashItem(CMD_ABORT);
      return;
    case CMD_OOPS:
      FlashItem(CMD_OOPS);
      RemoveLastIcon();
      return;
    case CMD_OKAY:
      FlashItem(CMD_OKAY);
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
  if (code >= CMD_FIRST_STAFF_ROW && code <= CMD_LAST_PITCHED_ROW) {
    PlaceIcon(code, commandX, currentIcon);
  } else if (code == CMD_LAST_STAFF_ROW) {
    if (currentActivity == MELODIC_DICTATION) PlaceIcon(code, commandX, currentIcon);
  } else if ((code >= CMD_FIRST_NOTE_ICON && code <= CMD_LAST_NOTE_ICON) ||
             (code >= CMD_FIRST_ACCIDENTAL_ICON && code <= CMD_LAST_ACCIDENTAL_ICON)) {
    SelectIcon(code);
  }
}

}  // namespace

int16_t KeyOfNote(int note) {
  int value = note;
  while (value >= 0) value -= 12;
  return static_cast<int16_t>(value + 13);
}

bool TwoColourDriver() {
  return graphDriver == pc::kCga || graphDriver == pc::kMcga;
}

int LabelShift() {
  return TwoColourDriver() ? 4 : 0;
}

void BeginActivity() {
  BeginLaunchHistory();
  currentInstrument = static_cast<uint8_t>(pc::Random(ACTIVITY_INSTRUMENT_COUNT) + 1);
}

namespace {
// The running activity's tally; null in Free Form Play.
ActivityTally* RunningTally() {
  if (currentActivity < 1 || currentActivity > ACTIVITY_COUNT) return nullptr;
  return &student.Tally(currentActivity);
}
}  // namespace

void CountTry() {
  BeginProblemHistory();
  ShowProblemWords(LaunchProblemNumber());
  if (ActivityTally* tally = RunningTally(); tally != nullptr && tally->tries < 0xFFFF) {
    ++tally->tries;
  }
}

void BeginProblemOnEmptyStaves(int layout) {
  timesHeard = 1;
  entryCount = 0;
  DrawEmptyStaves(static_cast<int16_t>(layout));
  CountTry();
}

void UseNoteColour() {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[8]);
  g.SetFillStyle(pc::FillPattern::Solid, DrawColor[8]);
}

bool AbortedAtFirstPoll() {
  ActivityInputPoll();
  if (commandCode != CMD_ABORT) return false;
  FlashItem(CMD_ABORT);
  WithdrawTry();
  return true;
}

void WithdrawTry() {
  WithdrawProblemHistory();
  if (ActivityTally* tally = RunningTally(); tally != nullptr && tally->tries > 0) --tally->tries;
}

void CountCorrect() {
  CountLaunchRight();
  if (ActivityTally* tally = RunningTally(); tally != nullptr && tally->correct < 0xFFFF) {
    ++tally->correct;
  }
}

bool ReplayAllowed() {
  return timesHeard < setup.replayCount;
}

void FlashItem(int item) {
  Highlight(item, false);
}

bool CloseRequestPending() {
  return pc::QuitRequested();
}

void RunActivityHelp() {
  FlashItem(CMD_HELP);
  OpenHelpMenu();
  // A help screen left with Alt-B (or a click on aBort) asks the activity to stop; any other
  // way out of it leaves the Help command, so that the caller draws its question again.
  if (commandCode != CMD_ABORT) commandCode = CMD_HELP;
}

void ActivityInputPoll() {
  commandCode = CMD_NONE;
  if (playEnded) MpuStopPlay();
  if (pc::KeyPressed()) ReadPollKey();
  if (commandCode == CMD_NONE) {
    const ButtonPresses left = MouseButtonPresses(kLeftButton);
    if (left.pressCount > 0) {
      commandX = left.pressX;
      commandY = left.pressY;
      commandCode = HitTest(commandX, commandY);
    }
  }
  if (commandCode == CMD_NONE) {
    const ButtonPresses right = MouseButtonPresses(kRightButton);
    if (right.pressCount > 0) {
      const int16_t row = HitTest(right.pressX, right.pressY);
      EraseIcon(right.pressX, row);
      commandCode = CMD_NONE;
    }
  }
  // Closing the window ends the activity as aBort does; the main loop then asks about it.
  if (commandCode == CMD_NONE && CloseRequestPending()) commandCode = CMD_ABORT;
  ActOnPollCommand();
}

}  // namespace hv

// The answer boxes: drawing them and their labels, the presentation poll, the answer-box loop
// and the judging of a chosen box.
#include <string>

#include "activities/frame/frame.h"
#include "activities/practice/answer_history.h"
#include "activities/practice/assignment.h"
#include "help/help_menu.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/performance_menu.h"
#include "state/keys.h"
#include "state/state.h"

namespace hv {

namespace {

// The pointer: a double sharp at this size beside the right box.
constexpr double kPointerX = 587;
constexpr double kPointerScaleX = 0.78;
constexpr double kPointerScaleY = 0.65;

// Text style and justification are shared graphics state, so they are set again before each text.
// Bottom justification makes the y given to OutTextXY the baseline.
void DefaultTextSettings() {
  pc::Graphics& g = pc::Gfx();
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
}

// 0 can mean "no digit" because the boxes are numbered from 1.
int DigitOf(uint8_t key) {
  return key >= '1' && key <= '4' ? key - '0' : 0;
}

// differs: flash-and-buzz-in-boxes
// File, Activity and Setup stay closed while an activity runs: their item flashes and the
// buzz sounds; other codes are left alone.
void RefuseClosedMenu(int16_t code) {
  if (code != CMD_FILE && code != CMD_ACTIVITY && code != CMD_SETUP) return;
  FlashItem(code);
  PlayBuzz();
}

// The answer-box loop's key: sets commandCode (and chosenBox for a digit).
void ReadBoxLoopKey(const AnswerBoxLoop& loop, int& chosenBox) {
  // An extended key arrives as 0 followed by its scan code. Both must be read in the same pass, or
  // the scan code would be taken for an ordinary key in the next one.
  const uint8_t key = pc::ReadKey();
  if (key == 0) {
    const uint8_t scanCode = pc::ReadKey();
    if (scanCode == kScanAltP) commandCode = CMD_PERFORMANCE;
    if (scanCode == kScanAltF) commandCode = CMD_FILE;
    if (scanCode == kScanAltH) commandCode = CMD_HELP;
    if (scanCode == kScanAltB) commandCode = CMD_ABORT;
    return;
  }
  if (key == '+') {
    commandCode = CMD_FASTER;
  } else if (key == '-') {
    commandCode = CMD_SLOWER;
  } else if (DigitOf(key) != 0) {
    chosenBox = DigitOf(key);
    commandCode = CMD_OKAY;
  } else if ((key == 'A' || key == 'a') && loop.arpeggio) {
    commandCode = CMD_ARPEGG;
  } else if (key == 'R' || key == 'r') {
    commandCode = CMD_REPLAY;
  }
}

// Either callback may be empty, and calling an empty std::function throws, so both are tested
// first.
void RedrawAfterHelp(const AnswerBoxLoop& loop) {
  if (loop.redrawQuestion) loop.redrawQuestion();
  if (loop.drawBoxes) loop.drawBoxes();
}

}  // namespace

// Edges belong to the box. Box 2 covers y 131..146, so y 140 gives 2, while y 120 falls in the gap
// below box 1 and gives 0.
int AnswerBoxAt(int vx, int vy) {
  if (vx < ANSWER_BOX_LEFT || vx > ANSWER_BOX_RIGHT) return 0;
  for (int n = 1; n <= ANSWER_BOX_COUNT; ++n) {
    if (vy >= AnswerBoxTop(n) && vy <= AnswerBoxBottom(n)) return n;
  }
  return 0;
}

void DrawAnswerBox(int n) {
  pc::Graphics& g = pc::Gfx();
  DefaultTextSettings();
  MouseHide();
  g.SetColor(DrawColor[1]);
  g.Rectangle(ToDevX(ANSWER_BOX_LEFT), ToDevY(AnswerBoxTop(n)), ToDevX(ANSWER_BOX_RIGHT),
              ToDevY(AnswerBoxBottom(n)));
  g.SetColor(DrawColor[4]);
  // For box 2 the digit's baseline is 113 + 30 = 143, or 148 on the two-colour drivers.
  const int baseline = 113 + 30 * (n - 1) + (TwoColourDriver() ? 5 : 0);
  g.OutTextXY(ToDevX(568), ToDevY(baseline), std::to_string(n));
  MouseShow();
}

void DrawAnswerLabel(int n, std::string_view label) {
  pc::Graphics& g = pc::Gfx();
  DefaultTextSettings();
  MouseHide();
  g.SetColor(DrawColor[4]);
  g.OutTextXY(ToDevX(ANSWER_BOX_LEFT), ToDevY(99 + 30 * (n - 1) + LabelShift()), label);
  MouseShow();
}

void DrawAnswerBoxes(const std::array<std::string_view, ANSWER_BOX_COUNT>& labels) {
  for (int n = 1; n <= ANSWER_BOX_COUNT; ++n) {
    DrawAnswerBox(n);
    DrawAnswerLabel(n, labels[static_cast<size_t>(n - 1)]);
  }
}

void ClearAnswerColumn() {
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  // The viewport reaches one unit beyond the boxes on each side (562..582 by 101..206), so their
  // outlines are erased with them.
  g.SetViewPort(ToDevX(561), ToDevY(100), ToDevX(583), ToDevY(207), true);
  g.ClearViewPort();
  // Back to the full screen: drawing is relative to the viewport and clipped to it, so later
  // output would otherwise land in this narrow strip.
  g.SetViewPort(0, 0, maxX, maxY, true);
  MouseShow();
}

void PollAnswerBoxes(int presented, int& chosenBox) {
  // Cleared first, so that a command left from an earlier pass is not reported again.
  commandCode = CMD_NONE;
  if (pc::KeyPressed()) {
    const uint8_t key = pc::ReadKey();
    if (key == 0) {
      const uint8_t scanCode = pc::ReadKey();
      if (scanCode == kScanAltH) {
        commandCode = CMD_HELP;
        RunActivityHelp();
        // RunActivityHelp has left CMD_HELP or CMD_ABORT for the caller. Returning at once keeps a
        // click in the same pass from overwriting it.
        return;
      }
      if (scanCode == kScanAltB) {
        commandCode = CMD_ABORT;
        FlashItem(CMD_ABORT);
        return;
      }
      if (scanCode == kScanAltF) RefuseClosedMenu(CMD_FILE);
    } else if (key == kKeyCtrlD) {
      commandCode = CMD_SLOWER;
      ChangeSpeed(CMD_SLOWER);
    } else if (key == kKeyTab) {
      commandCode = CMD_FASTER;
      ChangeSpeed(CMD_FASTER);
    } else if (DigitOf(key) != 0 && DigitOf(key) <= presented) {
      // Only boxes already presented can be chosen: with presented at 2, the key "3" changes
      // nothing.
      chosenBox = DigitOf(key);
      commandCode = CMD_OKAY;
    }
  }
  const ButtonPresses left = MouseButtonPresses(kLeftButton);
  if (left.pressCount > 0) {
    // Presses come in device units but the boxes are defined in virtual ones, hence the
    // conversion. HitTest below takes the device point as it is.
    const int box = AnswerBoxAt(ToVirtX(left.pressX), ToVirtY(left.pressY));
    if (box != 0) {
      if (box <= presented) {
        chosenBox = box;
        commandCode = CMD_OKAY;
      }
    } else {
      commandCode = HitTest(left.pressX, left.pressY);
      switch (commandCode) {
        case CMD_HELP:
          RunActivityHelp();
          return;
        case CMD_ABORT:
          FlashItem(CMD_ABORT);
          return;
        case CMD_OKAY:
          // An answer is given through the boxes only.
          FlashItem(CMD_OKAY);
          PlayBuzz();
          // CMD_OKAY tells the caller that chosenBox was set, so the icon's own code must not get
          // out.
          commandCode = CMD_NONE;
          break;
        case CMD_FASTER:
        case CMD_SLOWER:
          ChangeSpeed(commandCode);
          break;
        case CMD_SPEED_BAR:
          SetSpeedFromBar(left.pressY);
          break;
        default:
          RefuseClosedMenu(commandCode);
          break;
      }
    }
  }
  // A box chosen in this pass wins over a request to close the window; any other command gives way
  // to it.
  if (commandCode != CMD_OKAY && CloseRequestPending()) commandCode = CMD_ABORT;
}

// Polls until a box is chosen or the student aborts. Each pass starts from CMD_NONE and reads the
// keyboard, then the mouse, so a click replaces the command of a key read in the same pass.
bool RunAnswerBoxLoop(const AnswerBoxLoop& loop, int& chosenBox) {
  EndOfQuestion();
  do {
    commandCode = CMD_NONE;
    int pressY = 0;
    if (pc::KeyPressed()) ReadBoxLoopKey(loop, chosenBox);
    const ButtonPresses left = MouseButtonPresses(kLeftButton);
    if (left.pressCount > 0) {
      pressY = left.pressY;
      commandCode = HitTest(left.pressX, left.pressY);
      // The oKay icon does not answer: an answer is given through the boxes only.
      if (commandCode == CMD_OKAY) commandCode = CMD_NONE;
      // Tested after HitTest, so that a press inside a box counts as an answer whatever HitTest
      // made of that point.
      const int box = AnswerBoxAt(ToVirtX(left.pressX), ToVirtY(left.pressY));
      if (box != 0) {
        chosenBox = box;
        commandCode = CMD_OKAY;
      }
    }
    if (commandCode == CMD_NONE && CloseRequestPending()) commandCode = CMD_ABORT;
    switch (commandCode) {
      case CMD_PERFORMANCE:
        FlashItem(CMD_PERFORMANCE);
        PerformanceMenu();
        break;
      case CMD_HELP:
        RunActivityHelp();
        // Help can itself end in aBort. The question is then not redrawn, and the try counted at
        // the problem's start is taken back.
        if (commandCode == CMD_ABORT) {
          WithdrawTry();
          return false;
        }
        RedrawAfterHelp(loop);
        break;
      case CMD_ABORT:
        FlashItem(CMD_ABORT);
        WithdrawTry();
        return false;
      case CMD_REPLAY:
        // timesHeard starts at 1 for the first playing, so a replayCount of 3 allows two replays:
        // at 1 and at 2, but no longer at 3.
        if (!ReplayAllowed()) break;
        if (loop.representation) {
          FlashItem(CMD_REPLAY);
          const LoopSignal signal = loop.representation(chosenBox);
          if (signal == LoopSignal::Aborted) {
            WithdrawTry();
            return false;
          }
          // The box was chosen during the presentation, so the loop ends here and this hearing is
          // not counted.
          if (signal == LoopSignal::Chosen) return true;
          ++timesHeard;
        } else if (loop.replay) {
          FlashItem(CMD_REPLAY);
          loop.replay();
          ++timesHeard;
        }
        break;
      case CMD_ARPEGG:
        // Arpegg and Replay raise the same timesHeard, so each uses up the other's allowance.
        if (loop.arpeggio && ReplayAllowed()) {
          FlashItem(CMD_ARPEGG);
          loop.arpeggio();
          ++timesHeard;
        }
        break;
      case CMD_FASTER:
      case CMD_SLOWER:
        ChangeSpeed(commandCode);
        break;
      case CMD_SPEED_BAR:
        // No key gives CMD_SPEED_BAR, so pressY holds this pass's click whenever this case is
        // reached.
        SetSpeedFromBar(pressY);
        break;
      default:
        // CMD_OKAY and CMD_NONE also come here and pass through unchanged; the loop condition then
        // decides.
        RefuseClosedMenu(commandCode);
        break;
    }
  } while (commandCode != CMD_OKAY);
  return true;
}

// Works one unit inside the outline: for box 2, 563..581 by 132..145. The pixels are read and
// written back inverted in place, so a second call restores them. The mouse pointer is hidden
// first so that it is not captured in the image.
void InvertAnswerBox(int n) {
  pc::Graphics& g = pc::Gfx();
  const int x1 = ToDevX(563);
  const int y1 = ToDevY(102 + 30 * (n - 1));
  const int x2 = ToDevX(581);
  const int y2 = ToDevY(115 + 30 * (n - 1));
  std::vector<uint8_t> image;
  MouseHide();
  g.GetImage(x1, y1, x2, y2, image);
  g.PutImage(x1, y1, image, pc::PutOp::Not);
  MouseShow();
}

// differs: pointer-with-cursor-hidden
void DrawAnswerPointer(int n) {
  MouseHide();
  UseNoteColour();
  // For box 2 the pointer is drawn at y 145, with its x 5 units right of the box's edge at 582.
  DrawDoubleSharp(kPointerX, 115 + 30 * (n - 1), kPointerScaleX, kPointerScaleY);
  MouseShow();
}

bool JudgeAnswerBox(int chosenBox, int rightBox, const std::function<void()>& replay) {
  // Recorded before the branches below, so the history gets the answer in a test as well as in
  // practice, right or wrong.
  RecordJudgement(BoxAnswerJson(rightBox), BoxAnswerJson(chosenBox), chosenBox == rightBox);
  InvertAnswerBox(chosenBox);
  if (TestRunning()) {
    // A test tells nothing about an answer until its end.
    if (chosenBox == rightBox) CountCorrect();
    return true;
  }
  if (chosenBox == rightBox) {
    PlayCorrectSignal();
    CountCorrect();
    return true;
  }
  PlayWrongSignal();
  DrawAnswerPointer(rightBox);
  pc::Delay(WRONG_ANSWER_PAUSE_MS);
  if (replay) replay();
  WaitForClickOrKey();
  // WaitForClickOrKey reports through commandCode. The try is not withdrawn here, because the
  // question was answered.
  return commandCode != CMD_ABORT;
}

}  // namespace hv

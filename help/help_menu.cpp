// The Help pull-down: Menus, Mouse, Keyboard, and the help of the running activity (or of
// Free Form Play).
#include "help/help_menu.h"

#include <cctype>
#include <vector>

#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/pulldown_choice.h"
#include "state/practice_start.h"
#include "state/state.h"

namespace hv {
namespace {

constexpr int16_t kFirstItem = 29;
constexpr int16_t kLastItem = 32;
// The fifth item of a practice start, Practice: it has no entry in the highlight table.
constexpr int16_t kPracticeItem = 33;

// The virtual point inside each item that Enter clicks.
constexpr int kEnterY[5] = {30, 47, 63, 78, 94};

// The Practice item's highlight, as the rows above it.
void TogglePracticeItem() {
  int top = RoundDevY(93);
  int bottom = RoundDevY(103);
  if (maxY < 300) top -= 3;
  if (graphDriver == pc::kVga) {
    top += 2;
    bottom += 2;
  }
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  std::vector<uint8_t> image;
  g.GetImage(RoundDevX(353), top, RoundDevX(445), bottom, image);
  g.PutImage(RoundDevX(353), top, image, pc::PutOp::Not);
  MouseShow();
}

void ToggleItem(int16_t item) {
  if (item == kPracticeItem) {
    TogglePracticeItem();
  } else {
    Highlight(item, true);
  }
}

// The item a virtual click chooses, or 0 for a click that dismisses the pull-down.
int16_t HelpItemAt(int vx, int vy) {
  if (vx <= 362 || vx >= 445) return 0;
  if (vy > 21 && vy <= 38) return 29;
  if (vy > 38 && vy <= 54) return 30;
  if (vy > 54 && vy <= 70) return 31;
  if (vy > 70 && vy <= 86) return 32;
  if (practiceStart && vy > 86 && vy <= 102) return kPracticeItem;
  return 0;
}

}  // namespace

void OpenHelpMenu() {
  pc::Graphics& g = pc::Gfx();
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  g.SetColor(DrawColor[5]);
  PulldownArea area;
  const int items = practiceStart ? 5 : 4;
  OpenPulldownArea(area, ToDevX(353) - 1, ToDevY(19) - 1, ToDevX(445) + 1,
                   ToDevY(practiceStart ? 112 : 96) + 1);
  g.SetColor(DrawColor[6]);
  const char* const labels[5] = {"Menus", "Mouse", "Keyboard",
                                 currentActivity != 0 ? "Activity" : "Free Form", "Practice"};
  const int baselines[5] = {40, 56, 72, 88, 104};
  for (int i = 0; i < items; ++i) g.OutTextXY(ToDevX(363), ToDevY(baselines[i]), labels[i]);
  MouseShow();
  ToggleItem(lastHelpItem);
  MouseFlush();

  int vx = -1;
  int vy = -1;
  const int16_t last = practiceStart ? kPracticeItem : kLastItem;
  const bool picked =
      ReadPulldownChoice(lastHelpItem, kFirstItem, last, 400, kEnterY, vx, vy, ToggleItem);
  const int16_t item = picked ? HelpItemAt(vx, vy) : int16_t{0};
  if (item != 0) {
    ToggleItem(lastHelpItem);
    ToggleItem(item);
    lastHelpItem = item;
    // The topic's closing redraws the whole main screen: the saved image is not needed.
    ReleasePulldownArea(area);
    switch (item) {
      case 29:
        ShowMenuHelp();
        break;
      case 30:
        ShowMouseHelp();
        break;
      case 31:
        ShowKeyboardHelp();
        break;
      case kPracticeItem:
        ShowPracticeHelp();
        break;
      default:
        if (currentActivity != 0) {
          ShowActivityHelp(currentActivity);
        } else {
          ShowFreeFormHelp();
        }
        break;
    }
    return;
  }
  RestorePulldownArea(area);
}

}  // namespace hv

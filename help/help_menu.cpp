// The Help pull-down: Menus, Mouse, Keyboard, and the help of the running activity (or of
// Free Form Play).
#include "help/help_menu.h"

#include <cctype>

#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/pulldown_choice.h"
#include "state/state.h"

namespace hv {
namespace {

constexpr int16_t kFirstItem = 29;
constexpr int16_t kLastItem = 32;

// The virtual point inside each item that Enter clicks.
constexpr int kEnterY[4] = {30, 47, 63, 78};

// The item a virtual click chooses, or 0 for a click that dismisses the pull-down.
int16_t HelpItemAt(int vx, int vy) {
  if (vx <= 362 || vx >= 445) return 0;
  if (vy > 21 && vy <= 38) return 29;
  if (vy > 38 && vy <= 54) return 30;
  if (vy > 54 && vy <= 70) return 31;
  if (vy > 70 && vy <= 86) return 32;
  return 0;
}

}  // namespace

void OpenHelpMenu() {
  pc::Graphics& g = pc::Gfx();
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  g.SetColor(DrawColor[5]);
  PulldownArea area;
  OpenPulldownArea(area, ToDevX(353) - 1, ToDevY(19) - 1, ToDevX(445) + 1, ToDevY(96) + 1);
  g.SetColor(DrawColor[6]);
  const char* const labels[4] = {"Menus", "Mouse", "Keyboard",
                                 currentActivity != 0 ? "Activity" : "Free Form"};
  const int baselines[4] = {40, 56, 72, 88};
  for (int i = 0; i < 4; ++i) g.OutTextXY(ToDevX(363), ToDevY(baselines[i]), labels[i]);
  MouseShow();
  Highlight(lastHelpItem, true);
  MouseFlush();

  int vx = -1;
  int vy = -1;
  const bool picked = ReadPulldownChoice(lastHelpItem, kFirstItem, kLastItem, 400, kEnterY, vx, vy);
  const int16_t item = picked ? HelpItemAt(vx, vy) : int16_t{0};
  if (item != 0) {
    Highlight(lastHelpItem, true);
    Highlight(item, true);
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

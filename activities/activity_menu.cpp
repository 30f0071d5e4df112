// The Activity pull-down and the launch of an activity.
#include "activities/activity_menu.h"

#include <cctype>
#include <string>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/practice/assignment.h"
#include "activities/practice/practice.h"
#include "midi/mpu_driver.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/status_line.h"
#include "state/activity_table.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// The menu's frame and divider, virtual.
constexpr int kLeft = 60;
constexpr int kTop = 19;
constexpr int kRight = 420;
constexpr int kBottom = 160;
// A click exactly on the divider counts as the left column, since ActivityMenuClick tests vx <=
// kDivider.
constexpr int kDivider = 240;
// Name columns and the first baseline.
constexpr int kColumnX[2] = {70, 250};
constexpr int kFirstBaseline = 40;
constexpr int kRowStep = 16;

// The y bands of rows 1..8 (inclusive).
constexpr int kRowTop[ACTIVITY_MENU_ROWS] = {22, 39, 55, 71, 87, 103, 118, 134};
// Each band starts one unit below the end of the one before it, so every y from 22 to 149 belongs
// to exactly one row. The strips 19..21 and 150..160 lie inside the frame but in no row.
constexpr int kRowBottom[ACTIVITY_MENU_ROWS] = {38, 54, 70, 86, 102, 117, 133, 149};
// The points Enter clicks: x per column, y per row.
constexpr int kEnterX[2] = {100, 300};
// Each y has to stay inside its row's band and each x on its side of the divider, because Enter is
// resolved through ActivityMenuClick like a mouse click.
constexpr int kEnterY[ACTIVITY_MENU_ROWS] = {30, 47, 63, 78, 94, 110, 124, 140};

// Rows count from 1, which leaves 0 free to mean that no band contains vy.
int RowAt(int vy) {
  for (int r = 0; r < ACTIVITY_MENU_ROWS; ++r) {
    if (vy >= kRowTop[r] && vy <= kRowBottom[r]) return r + 1;
  }
  return 0;
}

void DrawMenu(PulldownArea& area) {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[5]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  // The one-pixel margin is added after the conversion to device units, so it stays one pixel at
  // any scale.
  OpenPulldownArea(area, ToDevX(kLeft) - 1, ToDevY(kTop) - 1, ToDevX(kRight) + 1,
                   ToDevY(kBottom) + 1);
  g.Line(ToDevX(kDivider), ToDevY(kTop), ToDevX(kDivider), ToDevY(kBottom));
  g.SetColor(DrawColor[6]);
  for (int r = 1; r <= ACTIVITY_MENU_ROWS; ++r) {
    const int y = ToDevY(kFirstBaseline + kRowStep * (r - 1));
    g.OutTextXY(ToDevX(kColumnX[0]), y, ACTIVITY_NAMES[static_cast<size_t>(r)]);
    const int second = r + ACTIVITY_MENU_ROWS;
    // The second column is shorter: rows 7 and 8 would be activities 15 and 16, past the end of
    // the name table.
    if (second <= ACTIVITY_COUNT) {
      g.OutTextXY(ToDevX(kColumnX[1]), y, ACTIVITY_NAMES[static_cast<size_t>(second)]);
    }
  }
  Highlight(activityMenuItem, true);
  MouseShow();
  MouseFlush();
}

// The old entry must be handled before activityMenuItem is overwritten, as its code is kept
// nowhere else. If `item` is already the current entry, both calls go to that same entry.
void MoveMenuHighlight(int16_t item) {
  Highlight(activityMenuItem, true);
  Highlight(item, true);
  activityMenuItem = static_cast<uint8_t>(item);
}

// Free Form Play again after an activity: an empty score on an empty grand staff.
void RestoreFreeFormPlay() {
  currentActivity = FREE_FORM_PLAY;
  MouseFlush();
  activityTitle = std::string(ACTIVITY_NAMES[FREE_FORM_PLAY]);
  DrawStatusLine(0, 0);
  ClearScoreBuffer();
  DrawEmptyStaves(1);
}

void Launch(PulldownArea& area, int activity) {
  BeginAssignmentLaunch(activity);
  BeginLaunch(activity);
  // The name is cut to 64 characters before the level tag is appended, so a long name cannot push
  // the tag out.
  activityTitle =
      std::string(ACTIVITY_NAMES[static_cast<size_t>(activity)]).substr(0, 64) + LevelTag();
  if (mousePresent) MouseFlush();
  DrawStatusLine(activity, 0);
  // The menu is taken off the screen before the activity starts, since run() returns only when the
  // activity is over.
  RestorePulldownArea(area);
  if (playing || playEnded) MpuStopPlay();
  currentActivity = static_cast<int16_t>(activity);
  // With a null runner nothing is run, but the assignment launch is still ended and Free Form Play
  // restored.
  if (const ActivityRunner run = ActivityRunnerOf(activity)) run();
  EndAssignmentLaunch();
  RestoreFreeFormPlay();
}

}  // namespace

MenuClick ActivityMenuClick(int vx, int vy, int16_t& item) {
  if (vx < kLeft || vx > kRight) return MenuClick::Close;
  const int row = RowAt(vy);
  if (row == 0) return MenuClick::Close;
  const int column = vx <= kDivider ? 1 : 2;
  const int activity = column == 1 ? row : row + ACTIVITY_MENU_ROWS;
  // A click at (300, 125) is row 7 of column 2, so activity 15, and is ignored; (300, 63) is row
  // 3, so activity 11. `item` is written only when the result is Launch.
  if (activity > ACTIVITY_COUNT) return MenuClick::Ignore;
  item = ActivityMenuItemOf(activity);
  return MenuClick::Launch;
}

void ActivityMenuEnterPoint(int16_t item, int& vx, int& vy) {
  const int activity = ActivityOfMenuItem(item);
  vx = kEnterX[ActivityMenuColumn(activity) - 1];
  vy = kEnterY[ActivityMenuRow(activity) - 1];
}

// Up from 11 gives 10 and wraps to 24; Down from 24 gives 25 and wraps to 11.
int16_t ActivityMenuStep(int16_t item, bool up) {
  int16_t next = static_cast<int16_t>(item + (up ? -1 : 1));
  if (next < FIRST_ACTIVITY_ITEM) next = LAST_ACTIVITY_ITEM;
  if (next > LAST_ACTIVITY_ITEM) next = FIRST_ACTIVITY_ITEM;
  return next;
}

void ActivityMenu() {
  // With an assignment the menu opens on its next part.
  if (const int next = NextPartActivity(); next != 0) {
    // This has to precede DrawMenu, which highlights whatever activityMenuItem holds.
    activityMenuItem = static_cast<uint8_t>(ActivityMenuItemOf(next));
  }
  PulldownArea area;
  DrawMenu(area);
  enum class Result { None, Close, Launch };
  Result result = Result::None;
  while (result == Result::None) {
    bool clicked = false;
    int vx = 0;
    int vy = 0;
    if (pc::KeyPressed()) {
      const uint8_t key = static_cast<uint8_t>(std::toupper(pc::ReadKey()));
      if (key == 0) {
        // A zero byte announces an extended key whose scan code follows. It is read even for keys
        // the menu does not use; otherwise the next pass would take it for an ordinary key.
        const uint8_t scanCode = pc::ReadKey();
        if (scanCode == pc::scan::kUp || scanCode == pc::scan::kDown) {
          MoveMenuHighlight(ActivityMenuStep(activityMenuItem, scanCode == pc::scan::kUp));
        }
      } else if (key == kKeyEnter) {
        ActivityMenuEnterPoint(activityMenuItem, vx, vy);
        clicked = true;
      } else if (key == kKeyEsc) {
        result = Result::Close;
      }
    } else if (mousePresent) {
      if (MouseButtonPresses(kRightButton).pressCount > 0) {
        result = Result::Close;
      } else {
        const ButtonPresses left = MouseButtonPresses(kLeftButton);
        if (left.pressCount > 0) {
          // Presses arrive in device pixels, while the menu's bands and columns are virtual.
          vx = ToVirtX(left.pressX);
          vy = ToVirtY(left.pressY);
          clicked = true;
        }
      }
    }
    // Closing the window closes the menu first; the main loop then asks about it.
    if (result == Result::None && !clicked && CloseRequestPending()) result = Result::Close;
    // This also ends the loop after Esc, a right click or a close request: `continue` goes back to
    // the loop test, which sees the new result.
    if (!clicked) continue;
    int16_t item = 0;
    switch (ActivityMenuClick(vx, vy, item)) {
      case MenuClick::Close:
        result = Result::Close;
        break;
      case MenuClick::Ignore:
        break;
      case MenuClick::Launch:
        // The launch below reads activityMenuItem, not `item`, so the choice must be stored here
        // first.
        MoveMenuHighlight(item);
        result = Result::Launch;
        break;
    }
  }
  if (result == Result::Close) {
    RestorePulldownArea(area);
    MouseFlush();
  } else {
    // Launch restores the area under the menu itself, which is why only the other branch does so
    // here.
    Launch(area, ActivityOfMenuItem(activityMenuItem));
  }
  MouseFlush();
}

}  // namespace hv

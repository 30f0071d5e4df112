// The main screen: menu bar, staves, icon bar, status area; the hit test that turns a screen
// point into a CommandCode and the key table that does the same for a key; the highlight rectangles
// of every menu item and icon; the speed controls; and the save area that every pull-down opens
// over the screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hv {

constexpr int kHighlightItems = 70;

struct HighlightRect {
  int16_t x1 = -1, y1 = 0, x2 = 0, y2 = 0;  // x1 = -1: an empty entry
};

// The virtual rectangles, item codes 1..70 (index 0 unused).
extern const std::array<HighlightRect, kHighlightItems + 1> HIGHLIGHT_RECTS;

// The device rectangles, built once at start-up by BuildHighlightTable (index 0 unused).
inline std::array<HighlightRect, kHighlightItems + 1> deviceHighlight{};

// Builds deviceHighlight from HIGHLIGHT_RECTS for the screen that is open: rounding, the
// 200-line rule and the corrections of Hercules, CGA and VGA.
void BuildHighlightTable();

// The Practice menu's title on the menu bar of a practice start, and its virtual x.
inline constexpr const char* kPracticeTitle = "pRactice";
constexpr int kPracticeTitleX = 489;

// Draws the whole main screen.
void DrawMainScreen();

// The CommandCode of a device point (taken as unsigned 16-bit); -1 when on nothing.
int16_t HitTest(int x, int y);

// The CommandCode of a key read on the main screen: `ch` is the character (already folded to
// upper case), or 0 with `scanCode` for an extended key. Arrow keys give -1 here (the main loop
// and the activity input poll run the crossbars for them).
int16_t MainKeyCommand(uint8_t ch, uint8_t scanCode);

// Inverts the device rectangle of `item`: keep false flashes it for 96 ms, keep true toggles it.
// An empty item does nothing.
void Highlight(int item, bool keep);

// "+" (44) and "-" (45): flash the item and change speed by one step of 5.
void ChangeSpeed(int code);
// A click on the speed bar at device y.
void SetSpeedFromBar(int y);
// The speed the bar gives for a click at device y (computed, not applied).
int16_t SpeedFromBarY(int y);
void DrawSpeedBar();
// noteLength and soundingLength from speed and the articulation.
void UpdateDurations();

// The save area of a pull-down: the image under a device rectangle.
struct PulldownArea {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<uint8_t> image;
  bool open = false;
};
// With the mouse cursor hidden: saves the image under the device rectangle (x1, y1)-(x2, y2),
// draws its frame in the current colour, clears its inside and restores the full-screen
// viewport. The cursor stays hidden (the caller draws the items, then shows it).
void OpenPulldownArea(PulldownArea& area, int x1, int y1, int x2, int y2);
// Puts the saved image back (the mouse cursor hidden meanwhile, shown afterwards) and releases
// it.
void RestorePulldownArea(PulldownArea& area);
// Releases the saved image without putting it back.
void ReleasePulldownArea(PulldownArea& area);

}  // namespace hv

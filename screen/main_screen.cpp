// The main screen: its drawing, the hit test, the speed controls and the pull-down save areas.
#include "screen/main_screen.h"

#include <cmath>

#include "midi/performance.h"
#include "notation/glyphs.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/status_line.h"
#include "state/activity_table.h"
#include "state/command_codes.h"
#include "state/keys.h"
#include "state/practice_start.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

pc::Graphics& G() {
  return pc::Gfx();
}

// Takes virtual coordinates and draws in whatever colour is current, so the caller sets the colour
// first.
void ScaledLine(double x1, double y1, double x2, double y2) {
  G().Line(ToDevX(x1), ToDevY(y1), ToDevX(x2), ToDevY(y2));
}

// Undoes the small viewports that DrawSpeedBar and OpenPulldownArea set to limit a clear. Without
// it later drawing, which uses full-screen device coordinates, would be shifted and clipped.
void FullScreenViewPort() {
  G().SetViewPort(0, 0, maxX, maxY, true);
}

int StaffLayoutOf(int activity) {
  if (activity == RHYTHMS || activity == RHYTHMIC_DICTATION) return 3;
  if (activity == MELODIC_DICTATION) return 2;
  return 1;
}

void DrawFrameLines() {
  G().SetColor(DrawColor[1]);
  MouseHide();
  ScaledLine(0, 18, 639, 18);
  ScaledLine(0, 250, 639, 250);
  ScaledLine(315, 250, 315, 350);
  ScaledLine(325, 250, 325, 350);
  ScaledLine(0, 300, 315, 300);
  ScaledLine(325, 300, 639, 300);
  for (double x : {63.0, 126.0, 189.0, 252.0}) ScaledLine(x, 250, x, 350);
  // These dividers stop at y 300 because the lower right block is a single zone, the statistics.
  for (double x : {388.0, 451.0, 514.0, 577.0, 619.0}) ScaledLine(x, 250, x, 300);
  ScaledLine(577, 275, 619, 275);
  ScaledLine(0, 350, 639, 350);
  ScaledLine(0, 250, 0, 350);
  ScaledLine(639, 250, 639, 350);
  MouseShow();
}

void DrawIcons() {
  G().SetColor(DrawColor[4]);
  G().SetFillStyle(pc::FillPattern::Solid, DrawColor[4]);
  const double noteX[5] = {15, 75, 138, 201, 263};
  for (int type = 1; type <= 5; ++type) DrawNote(noteX[type - 1], 283, type, 1);
  DrawDoubleSharp(25, 330, 0.5, 0.4);
  DrawSharp(89, 332, 0.79, 0.7);
  DrawNatural(149, 332, 0.79, 0.7);
  DrawFlat(216, 332, 0.71, 0.6);
  // Two flats 10 units apart share the fifth cell (252..314) and form one icon.
  DrawFlat(274, 332, 0.71, 0.6);
  DrawFlat(284, 332, 0.71, 0.6);
}

// The capital in each label names its key in kMainKeys: with Alt for a menu title ("aBort" is
// Alt-B), alone for an icon ("oKay" is K).
void DrawTitleAndTexts() {
  pc::Graphics& g = G();
  MouseHide();
  g.SetColor(DrawColor[7]);
  g.SetTextStyle(pc::TextFont::Triplex, 0, 5);
  g.SetUserCharSize(centreX, 210, centreY, 120);
  g.SetTextJustify(pc::kCenterText, pc::kBottomText);
  g.OutTextXY(RoundDevX(320), RoundDevY(55), "Harmovista Demo");

  g.SetColor(DrawColor[3]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  const int menuY = RoundDevY(16);
  g.OutTextXY(1, menuY, "File");
  g.OutTextXY(RoundDevX(65), menuY, "Activity");
  g.OutTextXY(RoundDevX(161), menuY, "Performance");
  g.OutTextXY(RoundDevX(281), menuY, "Setup");
  g.OutTextXY(RoundDevX(353), menuY, "Help");
  g.OutTextXY(RoundDevX(417), menuY, "aBort");
  // A practice start has a seventh menu, Practice (Alt-R); the maker's entry is shortened to
  // make room for it.
  if (practiceStart) g.OutTextXY(RoundDevX(kPracticeTitleX), menuY, kPracticeTitle);
  g.SetTextJustify(pc::kRightText, pc::kBottomText);
  // At 8 units a character the long form fills about 518..638 and would run into the Practice
  // title, whose zone ends at 556. The short form starts near 590. HitTest moves the start of this
  // zone from 516 to 586 to match.
  g.OutTextXY(RoundDevX(638), menuY, practiceStart ? "Vantok" : "Vantok Software");
  // The labels below are placed by their left edge, so the right justification must not last
  // beyond the maker's entry.
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);

  g.SetColor(DrawColor[4]);
  const int labelY = RoundDevY(282);
  g.OutTextXY(RoundDevX(342), labelY, "Oops");
  g.OutTextXY(RoundDevX(405), labelY, "oKay");
  g.OutTextXY(RoundDevX(460), labelY, "Replay");
  g.OutTextXY(RoundDevX(522), labelY, "Arpegg");
  g.OutTextXY(RoundDevX(596), RoundDevY(270), "+");
  g.OutTextXY(RoundDevX(596), RoundDevY(295), "-");
  MouseShow();
}

bool TwoColourClass() {
  return DisplayClassOf(graphDriver) == DisplayClass::TwoColour;
}

}  // namespace

void DrawMainScreen() {
  DrawFrameLines();
  DrawEmptyStaves(StaffLayoutOf(currentActivity));
  DrawIcons();
  DrawTitleAndTexts();
  DrawSpeedBar();
  DrawStatusLine(0, 0);
  // Highlighting inverts what is already on the screen, so it has to follow the drawing of the
  // icons.
  Highlight(currentIcon, true);
}

namespace {

// The keys of the main screen: a character (folded to upper case) or, with character 0, the scan
// code of an extended key. F1..F5 and F6..F10 follow as ranges in MainKeyCommand.
struct KeyCommand {
  uint8_t ch;
  uint8_t scanCode;
  int16_t code;
};
constexpr KeyCommand kMainKeys[] = {
    {'+', 0, CMD_FASTER},         {'-', 0, CMD_SLOWER},      {'A', 0, CMD_ARPEGG},
    {'K', 0, CMD_OKAY},           {'O', 0, CMD_OOPS},        {'R', 0, CMD_REPLAY},
    {'S', 0, CMD_STATISTICS},     {0, kScanAltU, CMD_LOGO},  {0, kScanAltP, CMD_PERFORMANCE},
    {0, kScanAltA, CMD_ACTIVITY}, {0, kScanAltS, CMD_SETUP}, {0, kScanAltF, CMD_FILE},
    {0, kScanAltH, CMD_HELP},     {0, kScanAltB, CMD_ABORT},
};

}  // namespace

// Looks the key up in the table first, then tries the keys that need a condition or a range. F3,
// for example, gives CMD_FIRST_NOTE_ICON + 2, which relies on the scan codes of F1..F5 and of
// F6..F10 being consecutive.
int16_t MainKeyCommand(uint8_t ch, uint8_t scanCode) {
  const uint8_t scan = ch != 0 ? 0 : scanCode;  // a character's scan code is not looked at
  for (const KeyCommand& key : kMainKeys) {
    if (key.ch == ch && key.scanCode == scan) return key.code;
  }
  // Characters end here, so that a scan code passed along with one is not taken for a function
  // key.
  if (ch != 0) return CMD_NONE;
  if (practiceStart && scanCode == kScanAltR) return CMD_PRACTICE;
  if (scanCode >= kScanF1 && scanCode <= kScanF5)
    return static_cast<int16_t>(CMD_FIRST_NOTE_ICON + scanCode - kScanF1);
  if (scanCode >= kScanF6 && scanCode <= kScanF10)
    return static_cast<int16_t>(CMD_FIRST_ACCIDENTAL_ICON + scanCode - kScanF6);
  return CMD_NONE;
}

// Converts the point to virtual units, picks a horizontal band by y, then a zone by x. Both ends
// of a range belong to it. Points between the bands, such as y 18..90 or the frame line at 300,
// give CMD_NONE.
int16_t HitTest(int x, int y) {
  const int vx = ToVirtX(x);
  const int vy = ToVirtY(y);
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (in(vy, 0, 17)) {  // menu bar
    if (in(vx, 0, 32)) return CMD_FILE;
    if (in(vx, 65, 127)) return CMD_ACTIVITY;
    if (in(vx, 160, 247)) return CMD_PERFORMANCE;
    if (in(vx, 281, 319)) return CMD_SETUP;
    if (in(vx, 352, 383)) return CMD_HELP;
    if (in(vx, 415, 458)) return CMD_ABORT;
    if (practiceStart) {
      // The title's 8 characters cover 489..552; with 4 units of margin on each side the zone is
      // 485..556.
      if (in(vx, kPracticeTitleX - 4, kPracticeTitleX + 67)) return CMD_PRACTICE;
      if (in(vx, 586, 639)) return CMD_LOGO;
      return CMD_NONE;
    }
    if (in(vx, 516, 639)) return CMD_LOGO;
    return CMD_NONE;
  }
  if (in(vy, 91, 224)) {  // staves
    if (!in(vx, 131, 559)) return CMD_NONE;
    struct Row {
      int from, to;
      int16_t code;
    };
    // Staff steps are 4.5 units, so rows 99..138 are alternately 4 and 5 high: 99..102 is code 11,
    // 103..107 code 12. The space between the staves, 153..161, has no row.
    static constexpr Row kRows[] = {
        {91, 98, 10},   {99, 102, 11},  {103, 107, 12}, {108, 111, 13}, {112, 116, 14},
        {117, 120, 15}, {121, 125, 16}, {126, 129, 17}, {130, 134, 18}, {135, 138, 19},
        {139, 144, 20}, {145, 152, 21}, {162, 168, 22}, {169, 172, 23}, {173, 177, 24},
        {179, 182, 25}, {183, 186, 26}, {187, 190, 27}, {191, 195, 28}, {196, 199, 29},
        {200, 204, 30}, {205, 208, 31}, {209, 215, 32},
    };
    for (const Row& row : kRows) {
      if (in(vy, row.from, row.to)) return row.code;
    }
    if (in(vy, 216, 224) && currentActivity == MELODIC_DICTATION) return CMD_LAST_STAFF_ROW;
    return CMD_NONE;
  }
  if (in(vy, 251, 299)) {  // upper icon row
    if (in(vx, 1, 62)) return CMD_FIRST_NOTE_ICON;
    if (in(vx, 63, 125)) return CMD_FIRST_NOTE_ICON + 1;
    if (in(vx, 126, 188)) return CMD_FIRST_NOTE_ICON + 2;
    if (in(vx, 189, 251)) return CMD_FIRST_NOTE_ICON + 3;
    if (in(vx, 252, 314)) return CMD_LAST_NOTE_ICON;
    if (in(vx, 326, 388)) return CMD_OOPS;
    if (in(vx, 389, 451)) return CMD_OKAY;
    if (in(vx, 452, 514)) return CMD_REPLAY;
    if (in(vx, 515, 577)) return CMD_ARPEGG;
    // The split at 275 is the short line DrawFrameLines draws between "+" and "-".
    if (in(vx, 578, 619)) return vy < 275 ? CMD_FASTER : CMD_SLOWER;
    if (in(vx, 620, 639)) return CMD_SPEED_BAR;
    return CMD_NONE;
  }
  if (in(vy, 301, 349)) {  // lower icon row
    if (in(vx, 1, 62)) return CMD_FIRST_ACCIDENTAL_ICON;
    if (in(vx, 63, 125)) return CMD_FIRST_ACCIDENTAL_ICON + 1;
    if (in(vx, 126, 188)) return CMD_FIRST_ACCIDENTAL_ICON + 2;
    if (in(vx, 189, 251)) return CMD_FIRST_ACCIDENTAL_ICON + 3;
    if (in(vx, 252, 314)) return CMD_LAST_ACCIDENTAL_ICON;
    if (in(vx, 326, 649)) return CMD_STATISTICS;
    return CMD_NONE;
  }
  return CMD_NONE;
}

// --- speed controls --------------------------------------------------------------------------

void UpdateDurations() {
  // Call this after every change of speed. RecomputeSoundingLength takes no argument and works
  // from shared state, so the new noteLength is stored before it runs.
  noteLength = NoteLengthFor(speed);
  RecomputeSoundingLength();
}

// A smaller speed value is faster, so "+" subtracts. At the limits 10 and 100 the item still
// flashes but the value stays.
void ChangeSpeed(int code) {
  Highlight(code, false);
  if (code == CMD_FASTER && speed > 10) speed = static_cast<int16_t>(speed - 5);
  if (code == CMD_SLOWER && speed < 100) speed = static_cast<int16_t>(speed + 5);
  DrawSpeedBar();
  UpdateDurations();
}

// The inverse of DrawSpeedBar. Truncating before the multiplication gives a multiple of 5: virtual
// row 275 gives 24 / 2.579 + 2 = 11.3, so 11 and a speed of 55.
int16_t SpeedFromBarY(int y) {
  const double rows = (static_cast<double>(y) / ScaleY - 251.0) / 2.579 + 2.0;
  int value = 5 * static_cast<int>(std::trunc(rows));
  // The hit test only passes rows 251..299, which give 10..100; keep the setting in its range
  // whatever the caller passes.
  if (value < 10) value = 10;
  if (value > 100) value = 100;
  return static_cast<int16_t>(value);
}

void SetSpeedFromBar(int y) {
  speed = SpeedFromBarY(y);
  DrawSpeedBar();
  UpdateDurations();
}

void DrawSpeedBar() {
  pc::Graphics& g = G();
  const bool twoColour = TwoColourClass();
  // The top of the filled part: speed 10 gives 299 - 48 = 251, a full bar; 55 gives 299 - 24 =
  // 275; 100 gives 299, an empty one.
  int level = 299 - static_cast<int>(std::trunc((20 - speed / 5) * 2.722));
  int top = ToDevY(251);
  if (twoColour) {
    level += 1;
    top += 1;
    g.SetBkColor(0);
  }
  MouseHide();
  g.SetColor(0);
  // Only the part above the level is cleared; the polygon then paints the part below, so the bar
  // can shrink or grow without a full redraw.
  g.SetViewPort(ToDevX(620), top, ToDevX(638), ToDevY(level), true);
  g.ClearViewPort();
  FullScreenViewPort();
  g.SetFillStyle(pc::FillPattern::Solid, DrawColor[4]);
  g.FillPoly({{ToDevX(620), ToDevY(level)},
              {ToDevX(638), ToDevY(level)},
              {ToDevX(638), ToDevY(299)},
              {ToDevX(620), ToDevY(299)}});
  MouseShow();
  // Ends the temporary background colour 0 set above for two-colour screens.
  if (twoColour) g.SetBkColor(DrawColor[9]);
}

// --- pull-down save areas --------------------------------------------------------------------

void OpenPulldownArea(PulldownArea& area, int x1, int y1, int x2, int y2) {
  pc::Graphics& g = G();
  area.x1 = x1;
  area.y1 = y1;
  area.x2 = x2;
  area.y2 = y2;
  MouseHide();
  // The image is taken after the cursor is hidden and before the frame is drawn; otherwise
  // restoring it would bring back a stray cursor or frame.
  g.GetImage(x1, y1, x2, y2, area.image);
  area.open = true;
  g.Rectangle(x1, y1, x2, y2);
  // One pixel in on each side, so the clear leaves the frame standing.
  g.SetViewPort(x1 + 1, y1 + 1, x2 - 1, y2 - 1, true);
  g.ClearViewPort();
  FullScreenViewPort();
}

// On an area that is not open this draws nothing, so a second call leaves the screen alone.
void RestorePulldownArea(PulldownArea& area) {
  if (area.open) {
    MouseHide();
    G().PutImage(area.x1, area.y1, area.image, pc::PutOp::Copy);
    MouseShow();
  }
  ReleasePulldownArea(area);
}

void ReleasePulldownArea(PulldownArea& area) {
  area.image.clear();
  // clear() alone keeps the vector's capacity; this asks for the memory back as well.
  area.image.shrink_to_fit();
  area.open = false;
}

}  // namespace hv

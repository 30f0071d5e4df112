// The title screen: border, dotted background, a grand staff across the screen with its clefs
// and sharps, four beamed notes, the product title, then the maker's captions as the logo music
// reaches their measures. A key or a click skips to the end; the screen is cleared when the
// music ends or is skipped.
#include "screen/title_screen.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "midi/mpu_driver.h"
#include "notation/glyph_support.h"
#include "notation/glyphs.h"
#include "platform/pc.h"
#include "screen/border.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "state/practice_start.h"

namespace hv {

const char* const TITLE_MAKER_NAME = "Vantok Software";
const char* const TITLE_MAKER_NOTICE = "Copyright (c) Vantok Software";
const char* const TITLE_DESIGNER_CREDIT = "Designed by the Vantok music team";

namespace {

constexpr int kDriverCga = 1;
constexpr int kDriverMcga = 2;
constexpr int kDriverEga = 3;
constexpr int kDriverHercules = 7;
constexpr int kDriverVga = 9;

// The measures of the logo music at which the captions appear.
constexpr int kMakerMeasure = 9;
constexpr int kCreditMeasure = 11;

constexpr const char* kProductTitle = "Harmovista";
constexpr const char* kEditionLine = "Demo Version";

pc::Graphics& G() {
  return pc::Gfx();
}

void ScaledLine(double x1, double y1, double x2, double y2) {
  G().Line(ToDevX(x1), ToDevY(y1), ToDevX(x2), ToDevY(y2));
}

// A device rectangle, corners included.
struct DeviceBox {
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The device box of an outline glyph's design rectangle (px1, py1) .. (px2, py2).
DeviceBox GlyphBox(const OutlineFrame& f, double px1, double py1, double px2, double py2) {
  return {f.X(px1), f.Y(py2), f.X(px2), f.Y(py1)};
}

// Whether the region of pixels other than `border` that holds (x, y) (4-connected) lies wholly
// inside `box`. A region that reaches past the box is the background around a glyph, which a
// fill meant for the glyph must never flood.
bool RegionInside(int x, int y, int border, const DeviceBox& box) {
  const pc::Graphics& g = G();
  const int stop = border & maxColor;
  if (!box.Contains(x, y) || g.GetPixel(x, y) == stop) return false;
  const int width = box.x2 - box.x1 + 1;
  std::vector<uint8_t> seen(static_cast<size_t>(width) * (box.y2 - box.y1 + 1), 0);
  std::vector<pc::Point> todo = {{x, y}};
  while (!todo.empty()) {
    const pc::Point p = todo.back();
    todo.pop_back();
    if (!box.Contains(p.x, p.y)) return false;
    uint8_t& mark = seen[static_cast<size_t>(p.y - box.y1) * width + (p.x - box.x1)];
    if (mark || g.GetPixel(p.x, p.y) == stop) continue;
    mark = 1;
    todo.push_back({p.x - 1, p.y});
    todo.push_back({p.x + 1, p.y});
    todo.push_back({p.x, p.y - 1});
    todo.push_back({p.x, p.y + 1});
  }
  return true;
}

// True when the dotted background is drawn in the same colour as `color`: then a fill bounded
// by `color` that starts on a dot fills nothing, and one started between the dots is stopped
// by every dot it meets on its way.
bool DotsInColour(int color) {
  return graphDriver != kDriverCga && (DrawColor[1] & maxColor) == (color & maxColor);
}

// On such a display a fill meant for (x, y) is started again from each neighbour whose region
// lies inside the glyph's box.
void FillBesideDot(int x, int y, int border, const DeviceBox& box) {
  if (!DotsInColour(border)) return;
  for (const pc::Point& n : {pc::Point{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
    if (RegionInside(n.x, n.y, border, box)) G().FloodFill(n.x, n.y, border);
  }
}

// The fills of an outline glyph at its design points, started again beside the dots.
void RefillGlyph(const OutlineFrame& f, std::initializer_list<pc::Point> designPoints,
                 const DeviceBox& box) {
  for (const pc::Point& p : designPoints) FillBesideDot(f.X(p.x), f.Y(p.y), DrawColor[2], box);
}

// Flood fills bounded by the staff colour from device points, patching what the scaled clef
// outlines leave open on the coarser displays. A point whose region is not inside the clef is
// left alone.
void PatchFills(std::initializer_list<pc::Point> points, const DeviceBox& box) {
  for (const pc::Point& p : points) {
    if (RegionInside(p.x, p.y, DrawColor[2], box)) G().FloodFill(p.x, p.y, DrawColor[2]);
  }
}

// Where the clefs of the title stand, and their size factors.
constexpr double kTrebleX = 20, kTrebleY = 154, kTrebleSx = 1.86, kTrebleSy = 1.62;
constexpr double kBassX = 20, kBassY = 313, kBassSx = 2.1, kBassSy = 2.1;

void DrawDottedBackground() {
  if (graphDriver == kDriverCga) return;
  MouseHide();
  G().SetFillStyle(pc::FillPattern::CloseDot, DrawColor[1]);
  G().FloodFill(320, maxY - 4, 1);
  MouseShow();
}

void DrawUpperClef() {
  G().SetColor(DrawColor[2]);
  G().SetFillStyle(pc::FillPattern::Solid, DrawColor[2]);
  MouseHide();
  DrawTrebleClef(kTrebleX, kTrebleY, kTrebleSx, kTrebleSy);
  const OutlineFrame f(kTrebleX, kTrebleY, kTrebleSx, kTrebleSy);
  const DeviceBox box = GlyphBox(f, 0, -6, 40, 95);
  RefillGlyph(f, {{16, 6}, {33, 43}, {20, 48}, {13, 50}, {27, 70}, {26, 87}}, box);
  if (graphDriver == kDriverHercules) PatchFills({{63, 77}}, box);
  DrawSharp(105, 53, 1.58, 1.5);
  MouseShow();
}

void DrawLowerClef() {
  MouseHide();
  DrawBassClef(kBassX, kBassY, kBassSx, kBassSy);
  const OutlineFrame f(kBassX, kBassY, kBassSx, kBassSy);
  const DeviceBox box = GlyphBox(f, 2, -3, 46, 44);
  RefillGlyph(f, {{13, 27}, {31, 25}, {40, 35}, {40, 24}}, box);
  if (graphDriver == kDriverCga || graphDriver == kDriverMcga) {
    PatchFills({{48, 132}}, box);
  } else if (graphDriver == kDriverHercules) {
    PatchFills({{117, 259}, {62, 301}, {56, 229}, {65, 228}}, box);
  }
  DrawSharp(120, 269, 1.58, 1.5);
  MouseShow();
}

void DrawStaff() {
  MouseHide();
  G().SetLineStyle(0, 0, pc::kThickWidth);
  ScaledLine(8, 6, 8, 345);
  ScaledLine(10, 6, 10, 345);
  G().SetLineStyle(0, 0, pc::kNormWidth);
  ScaledLine(15, 6, 15, 345);
  for (double y : {6.0, 37.0, 68.0, 99.0, 130.0, 221.0, 252.0, 283.0, 314.0, 345.0}) {
    ScaledLine(8, y, 634, y);
  }
  MouseShow();
}

void DrawNotes() {
  G().SetColor(DrawColor[8]);
  G().SetFillStyle(pc::FillPattern::Solid, DrawColor[8]);
  MouseHide();
  DrawTitleNote(200, 141, 2.94, 3.1);
  DrawSharp(270, 130, 1.58, 1.5);
  DrawTitleNote(300, 126, 2.94, 3.1);
  DrawTitleNote(400, 110, 2.94, 3.1);
  DrawTitleNote(500, 94, 2.94, 3.1);
  MouseShow();
}

void DrawStemsAndBeams() {
  MouseHide();
  for (int k = 0; k <= 3; ++k) {
    int x = RoundDevX(100.0 * (k + 2) + 32.928);
    if (k == 1 &&
        (graphDriver == kDriverCga || graphDriver == kDriverEga || graphDriver == kDriverVga)) {
      ++x;
    }
    G().Line(x, RoundDevY(141 - 15.5 * k - 12.4), x, RoundDevY(141 - 15.5 * k - 89.9));
  }
  G().SetLineStyle(0, 0, pc::kThickWidth);
  const int x1 = RoundDevX(232.928), y1 = Nearest((141 - 89.9) * ScaleY);
  const int x2 = RoundDevX(532.928), y2 = Nearest((95.5 - 89.9) * ScaleY);
  G().Line(x1, y1, x2, y2);
  G().Line(x1, y1 + 6, x2, y2 + 6);
  G().SetLineStyle(0, 0, pc::kNormWidth);
  MouseShow();
}

void DrawProductTitle() {
  pc::Graphics& g = G();
  MouseHide();
  g.SetTextStyle(pc::TextFont::Triplex, 0, 5);
  g.SetUserCharSize(centreX, 120, centreY, 75);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  const int x = RoundDevX(125), y = RoundDevY(197);
  if (DisplayClassOf(graphDriver) != DisplayClass::TwoColour) {
    g.SetColor(0);
    for (int shift : {2, 3, 4}) g.OutTextXY(x + shift, y + shift, kProductTitle);
  }
  g.SetColor(DrawColor[7]);
  g.OutTextXY(x, y, kProductTitle);
  g.SetUserCharSize(centreX, 220, centreY, 175);
  g.OutTextXY(RoundDevX(189), RoundDevY(250), kEditionLine);
  MouseShow();
}

void DrawMakerCaptions() {
  pc::Graphics& g = G();
  MouseHide();
  g.SetTextStyle(pc::TextFont::SansSerif, 0, 1);
  g.SetUserCharSize(centreX, 220, centreY, 175);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  g.SetColor(DrawColor[3]);
  g.OutTextXY(RoundDevX(160), RoundDevY(280), TITLE_MAKER_NAME);
  g.SetUserCharSize(centreX, 380, centreY, 199);
  g.OutTextXY(RoundDevX(162), RoundDevY(311), TITLE_MAKER_NOTICE);
  MouseShow();
}

void DrawDesignerCredit() {
  pc::Graphics& g = G();
  MouseHide();
  g.SetColor(DrawColor[4]);
  g.SetUserCharSize(centreX, 400, centreY, 199);
  g.OutTextXY(RoundDevX(180), RoundDevY(342), TITLE_DESIGNER_CREDIT);
  MouseShow();
}

// A practice start says that a key goes on, in the captions' style, in the room between the
// last notes and the product's name.
void DrawKeyHint() {
  if (!practiceStart) return;
  pc::Graphics& g = G();
  MouseHide();
  g.SetColor(DrawColor[4]);
  g.SetTextStyle(pc::TextFont::SansSerif, 0, 1);
  g.SetUserCharSize(centreX, 400, centreY, 199);
  g.SetTextJustify(pc::kCenterText, pc::kBottomText);
  g.OutTextXY(RoundDevX(545), RoundDevY(130), "Press any key");
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  MouseShow();
}

// Waits, looking for a skip on every pass, until the music reaches `measure`. Music that has
// ended or never started ends the wait as well: its counter would never get there. True when
// the measure was reached.
bool WaitForMeasure(int measure, bool& skip) {
  for (;;) {
    CheckSkip(skip);
    if (skip || !playing) return false;
    if (measureCount >= measure) return true;
  }
}

}  // namespace

void CheckSkip(bool& skip) {
  while (pc::KeyPressed()) {
    pc::ReadKey();
    skip = true;
  }
  // Both buttons are asked every time, so that no press is left over for the main screen.
  const bool left = MouseButtonPresses(kLeftButton).pressCount > 0;
  const bool right = MouseButtonPresses(kRightButton).pressCount > 0;
  if (left || right) skip = true;
  // A request to close the window skips the title too; the main loop then asks about it.
  if (pc::QuitRequested()) skip = true;
}

void DrawTitleNote(double x, double y, double sx, double sy) {
  pc::Graphics& g = G();
  const int px = RoundDevX(x), py = RoundDevY(y);
  const double h = ScaleY * sy;
  const int cx = Nearest(px + 15 * ScaleX);
  const int cy = Nearest(py - 4 * h);
  const int color = g.GetColor();
  const int d = graphDriver == kDriverHercules ? 1 : 0;
  const int rx = Nearest(6 * ScaleX * sx), ry = Nearest(3 * h);
  MouseHide();
  g.Ellipse(cx, cy, 0, 360, rx, ry);
  g.SetFillStyle(pc::FillPattern::Solid, color);
  const DeviceBox box{cx - rx, cy - ry, cx + rx, cy + ry};
  for (int seedY : {Nearest(py - 2 - 4 * h), Nearest(py + 2 - 4 * h)}) {
    g.FloodFill(cx + d, seedY, color);
    FillBesideDot(cx + d, seedY, color, box);
  }
  MouseShow();
}

void ShowTitleScreen() {
  bool skip = false;
  void (*const stages[])() = {
      [] { DrawScreenBorder(DrawColor[1]); },
      DrawDottedBackground,
      DrawUpperClef,
      DrawLowerClef,
      DrawStaff,
      DrawNotes,
      DrawStemsAndBeams,
      DrawProductTitle,
      DrawKeyHint,
  };
  for (auto stage : stages) {
    stage();
    CheckSkip(skip);
    if (skip) break;
  }
  if (!skip && WaitForMeasure(kMakerMeasure, skip)) {
    DrawMakerCaptions();
    CheckSkip(skip);
    if (!skip && WaitForMeasure(kCreditMeasure, skip)) DrawDesignerCredit();
  }

  // The picture stays until the music ends or the user skips.
  while (!skip && playing) CheckSkip(skip);
  MpuStopPlay();
  pc::Delay(500);
  MouseHide();
  G().ClearDevice();
  MouseShow();
}

}  // namespace hv

// The outline glyphs: accidentals, clefs and the brace, as design point lists scaled onto the
// screen, with their flood fills.
#include <array>
#include <span>

#include "notation/glyph_support.h"
#include "notation/glyphs.h"
#include "platform/pc.h"
#include "state/screen_metrics.h"

namespace hv {

namespace {

// A point in unscaled design units. OutlineFrame turns it into screen coordinates at drawing time,
// so one list serves every size.
struct DesignPoint {
  int x, y;
};

// The stem comes first, then the outer edge of the bowl up to (0, 13) and the inner edge back to
// (4, 4). That end lies on the stroke from (0, 0) to (7, 7), which closes the band for the fills.
constexpr DesignPoint FLAT_POINTS[] = {{0, 30}, {0, 0},  {7, 7},  {9, 10}, {9, 13}, {8, 15},
                                       {6, 16}, {4, 16}, {2, 15}, {0, 13}, {2, 14}, {4, 14},
                                       {6, 13}, {7, 11}, {7, 9},  {6, 7},  {4, 4}};

// The path returns to the centre (10, 10) after each arm, giving four separately closed areas.
constexpr DesignPoint DOUBLE_SHARP_POINTS[] = {
    {10, 10}, {0, 4},   {0, 0},   {4, 0},   {10, 10}, {16, 0}, {20, 0}, {20, 4}, {10, 10},
    {20, 16}, {20, 20}, {16, 20}, {10, 10}, {4, 20},  {0, 20}, {0, 16}, {10, 10}};

// Four runs, each begun with a move to its first point.
constexpr DesignPoint TREBLE_RUN_1[] = {
    {14, 1},  {17, 0},  {21, 0},  {23, 1},  {25, 3},  {26, 7},  {26, 10}, {18, 71}, {17, 74},
    {17, 78}, {18, 80}, {19, 82}, {22, 85}, {24, 88}, {26, 90}, {27, 90}, {28, 89}, {29, 87},
    {30, 85}, {32, 79}, {32, 75}, {31, 73}, {30, 70}, {15, 50}, {13, 46}, {11, 43}, {10, 38},
    {9, 35},  {9, 33},  {10, 30}, {12, 28}, {14, 27}, {17, 26}, {22, 26}, {26, 27}, {29, 28},
    {32, 30}, {34, 32}, {35, 34}, {36, 37}, {36, 41}, {35, 44}, {34, 47}, {32, 49}, {28, 50},
    {25, 51}, {22, 51}, {20, 49}, {17, 47}, {15, 43}, {15, 40}, {16, 38}, {17, 37}};
// The runs share points with run 1: this one ends on (26, 27), run 3 starts on (12, 28), and run 4
// joins (30, 85) to (18, 71). Moving a shared point in one list only can open an outline that the
// fills depend on.
constexpr DesignPoint TREBLE_RUN_2[] = {{15, 44}, {17, 45}, {19, 46}, {22, 47}, {25, 47}, {28, 45},
                                        {30, 44}, {31, 42}, {32, 38}, {31, 35}, {30, 31}, {26, 27}};
constexpr DesignPoint TREBLE_RUN_3[] = {{12, 28}, {7, 29}, {6, 32},  {5, 35},  {5, 38},  {6, 42},
                                        {7, 44},  {8, 47}, {10, 50}, {28, 75}, {30, 78}, {31, 81}};
constexpr DesignPoint TREBLE_RUN_4[] = {{30, 85}, {28, 86}, {27, 87}, {25, 84},
                                        {22, 81}, {20, 78}, {19, 75}, {18, 71}};
// Seeds for the separate areas enclosed by the circle and the runs; (16, 6) is the centre of the
// circle.
constexpr DesignPoint TREBLE_FILLS[] = {{16, 6}, {33, 43}, {20, 48}, {13, 50}, {27, 70}, {26, 87}};

constexpr DesignPoint BASS_POINTS[] = {
    {8, 0},   {15, 4},  {22, 8},  {25, 12}, {27, 15}, {28, 20}, {28, 27}, {27, 30},
    {26, 34}, {23, 37}, {20, 39}, {16, 39}, {13, 37}, {10, 34}, {9, 31},  {12, 32},
    {15, 32}, {17, 30}, {17, 27}, {14, 24}, {10, 24}, {7, 25},  {6, 29},  {7, 33},
    {8, 35},  {11, 37}, {13, 39}, {18, 40}, {24, 39}, {28, 37}, {31, 35}, {34, 31},
    {35, 27}, {35, 23}, {34, 17}, {31, 13}, {28, 10}, {22, 6},  {8, 0}};

// One half of the brace as a closed outline; DrawBrace draws it twice, mirrored about design y 0.
constexpr DesignPoint BRACE_POINTS[] = {
    {10, 0},  {15, 3},  {20, 6},  {22, 10}, {23, 15}, {24, 20}, {23, 26}, {20, 37},
    {17, 44}, {16, 50}, {15, 55}, {15, 60}, {16, 66}, {19, 70}, {22, 74}, {28, 80},
    {25, 74}, {23, 70}, {20, 65}, {19, 60}, {19, 55}, {20, 53}, {23, 45}, {27, 35},
    {29, 30}, {30, 26}, {30, 22}, {29, 17}, {27, 12}, {24, 7},  {18, 3},  {10, 0}};

// Needs at least one point. The path is not closed automatically, so a list that must be closed
// ends on its own outline.
void Polyline(const OutlineFrame& f, std::span<const DesignPoint> points) {
  pc::Graphics& g = pc::Gfx();
  g.MoveTo(f.X(points[0].x), f.Y(points[0].y));
  for (size_t k = 1; k < points.size(); ++k) g.LineTo(f.X(points[k].x), f.Y(points[k].y));
}

// dy is in device pixels and is added after scaling, so a second stroke with dy -1 thickens a line
// by one pixel at any glyph size.
void DesignLine(const OutlineFrame& f, double px1, double py1, double px2, double py2, int dy = 0) {
  pc::Gfx().Line(f.X(px1), f.Y(py1) + dy, f.X(px2), f.Y(py2) + dy);
}

// A flood fill in the current fill style, bounded by the current drawing colour.
void Fill(const OutlineFrame& f, double px, double py) {
  pc::Graphics& g = pc::Gfx();
  // The outline must already be drawn in the current colour and enclose the seed, or the fill
  // spreads over the staff.
  g.FloodFill(f.X(px), f.Y(py), g.GetColor());
}

}  // namespace

void DrawFlat(double x, double y, double sx, double sy) {
  CursorHidden hidden;
  const OutlineFrame f(x, y, sx, sy);
  Polyline(f, FLAT_POINTS);
  // Both seeds lie in the same narrow band, at its top and its right side, so each part is reached
  // even if rounding pinches the band between them.
  Fill(f, 6, 15);
  Fill(f, 8, 13);
}

void DrawNatural(double x, double y, double sx, double sy) {
  CursorHidden hidden;
  const OutlineFrame f(x, y, sx, sy);
  DesignLine(f, 2, 5, 2, 24);
  DesignLine(f, 8, 0, 8, 19);
  DesignLine(f, 2, 5, 8, 7);
  DesignLine(f, 2, 5, 8, 7, -1);
  DesignLine(f, 2, 16, 8, 18);
  DesignLine(f, 2, 16, 8, 18, -1);
}

void DrawSharp(double x, double y, double sx, double sy) {
  CursorHidden hidden;
  const OutlineFrame f(x, y, sx, sy);
  DesignLine(f, 2, 0, 2, 23);
  // Here dy -1 shifts the whole stem up a pixel; it is not a second stroke as with the slanted
  // bars below.
  DesignLine(f, 8, 0, 8, 23, -1);
  DesignLine(f, 0, 4, 10, 7);
  DesignLine(f, 0, 4, 10, 7, -1);
  DesignLine(f, 0, 16, 10, 19);
  DesignLine(f, 0, 16, 10, 19, -1);
}

void DrawDoubleSharp(double x, double y, double sx, double sy) {
  CursorHidden hidden;
  const OutlineFrame f(x, y, sx, sy);
  Polyline(f, DOUBLE_SHARP_POINTS);
  Fill(f, 2, 2);
  Fill(f, 18, 2);
  Fill(f, 2, 18);
  Fill(f, 18, 18);
}

void DrawTrebleClef(double x, double y, double sx, double sy) {
  CursorHidden hidden;
  const OutlineFrame f(x, y, sx, sy);
  // The radius follows the horizontal scale only: with ScaleX 1 and sx 0.88 it is 5.28, rounded to
  // 5 pixels.
  pc::Gfx().Circle(f.X(16), f.Y(6), Nearest(ScaleX * sx * 6));
  Polyline(f, TREBLE_RUN_1);
  Polyline(f, TREBLE_RUN_2);
  Polyline(f, TREBLE_RUN_3);
  Polyline(f, TREBLE_RUN_4);
  // Fills come after the circle and all four runs, because the runs bound each other's areas.
  for (const DesignPoint& p : TREBLE_FILLS) Fill(f, p.x, p.y);
}

void DrawBassClef(double x, double y, double sx, double sy) {
  CursorHidden hidden;
  pc::Graphics& g = pc::Gfx();
  const OutlineFrame f(x, y, sx, sy);
  // Moves two small details by one or two design units: a maxY of 479 counts as tall, 349 does
  // not.
  const bool tall = maxY > 350;
  Polyline(f, BASS_POINTS);
  // The ball and the thick curve are joined only by a narrow neck, so each has its own seed.
  Fill(f, 13, 27);
  Fill(f, 31, 25);
  // These finishing strokes and pixels follow the fills, so they cannot cut off a part of the area
  // being filled.
  DesignLine(f, 8, 34, tall ? 13 : 12, 38);
  DesignLine(f, 13, 2, 23, 8);
  g.PutPixel(f.X(21), f.Y(6), g.GetColor());
  g.PutPixel(f.X(tall ? 23 : 25), f.Y(38), g.GetColor());
  const int radius = Nearest(ScaleX * sx * 2);
  for (const DesignPoint dot : {DesignPoint{40, 35}, DesignPoint{40, 24}}) {
    g.Circle(f.X(dot.x), f.Y(dot.y), radius);
    Fill(f, dot.x, dot.y);
  }
}

void DrawBrace(double x, double y, double sx, double sy) {
  CursorHidden hidden;
  pc::Graphics& g = pc::Gfx();
  const OutlineFrame f(x, y, sx, sy);
  g.MoveTo(f.X(BRACE_POINTS[0].x), f.YDown(BRACE_POINTS[0].y));
  for (size_t k = 1; k < std::size(BRACE_POINTS); ++k)
    g.LineTo(f.X(BRACE_POINTS[k].x), f.YDown(BRACE_POINTS[k].y));
  // No move is needed: the first half ended on (10, 0), the point both halves share. The loop can
  // therefore start at 1 again.
  for (size_t k = 1; k < std::size(BRACE_POINTS); ++k)
    g.LineTo(f.X(BRACE_POINTS[k].x), f.Y(BRACE_POINTS[k].y));
  g.FloodFill(f.X(22), f.YDown(40), g.GetColor());
  g.FloodFill(f.X(22), f.Y(40), g.GetColor());
}

void DrawStaffAccidental(int code, double x, double y) {
  // The offsets centre each sign about 4 units above the anchor. The sharp is 23 x 0.7, about 16
  // units high, and starts at y + 4, so its middle is near y - 4; the double sharp's middle is 10
  // x 0.4 = 4 above y.
  switch (code) {
    case 46:
      DrawDoubleSharp(x - 12, y, 0.5, 0.4);
      break;
    case 47:
      DrawSharp(x - 10, y + 4, 0.79, 0.7);
      break;
    case 48:
      DrawNatural(x - 8, y + 4, 0.79, 0.7);
      break;
    case 49:
      DrawFlat(x - 8, y, 0.71, 0.6);
      break;
    case 50:
      // A flat is 9 x 0.71, about 6.4 units wide, so two of them 8 units apart do not overlap.
      DrawFlat(x - 16, y, 0.71, 0.6);
      DrawFlat(x - 8, y, 0.71, 0.6);
      break;
    // IsAccidentalCode accepts any code above 45, so codes above 50 can arrive here and draw
    // nothing.
    default:
      break;
  }
}

}  // namespace hv

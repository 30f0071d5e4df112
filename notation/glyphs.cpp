// Note heads, stems, flags and beams. Heads and flags are pixel patterns per display group so
// that they look the same size on every screen; their place is virtual like everything else.
#include "notation/glyphs.h"

#include <array>
#include <span>

#include "notation/glyph_support.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "state/screen_metrics.h"

namespace hv {

namespace {

// A head segment, drawn from (v - x1, w + y1) to (v - x2, w + y2) around the head's point (v, w).
struct HeadSegment {
  // The x offsets are subtracted when drawn, so a negative x lies to the right: {-4, 0, -2, 0}
  // runs from v + 4 to v + 2. The y offsets are added and grow downward.
  int x1, y1, x2, y2;
};

struct HeadTable {
  // Pixels from the head's point to the stem's column. It must agree with StemOffset, which the
  // beams use.
  int stemOffset;
  std::span<const HeadSegment> segments;
};

// --- open whole heads ---
constexpr HeadSegment WHOLE_A[] = {{-2, 2, 2, 2},  {2, 1, 3, 1},    {2, 0, 4, 0},
                                   {2, -1, 3, -1}, {-2, -2, 2, -2}, {-3, -1, -2, -1},
                                   {-4, 0, -2, 0}, {-3, 1, -2, 1}};
// Groups A, E and V share a width of nine pixels and differ in height: five, seven and nine rows.
constexpr HeadSegment WHOLE_E[] = {{-4, -1, -4, 1}, {-3, -2, -3, 2}, {-2, -2, -2, 2},
                                   {-2, 3, 2, 3},   {2, 2, 2, -2},   {3, 2, 3, -2},
                                   {4, 1, 4, -1},   {-2, -3, 2, -3}};
// This head is ten pixels wide and not centred: it reaches 5 to the right of its point and 4 to
// the left. The stem positions in DrawNote depend on this.
constexpr HeadSegment WHOLE_H[] = {{-5, 1, -5, -1}, {-4, 2, -4, -2}, {-3, 2, -3, -2},
                                   {-3, 3, 2, 3},   {2, 2, 2, -2},   {3, 2, 3, -2},
                                   {4, 1, 4, -1},   {-3, -3, 2, -3}};
constexpr HeadSegment WHOLE_V[] = {{-2, 4, 2, 4},   {4, 2, 4, -2},   {3, 3, 3, -3},
                                   {2, 3, 2, -3},   {-2, -4, 2, -4}, {-4, 2, -4, -2},
                                   {-3, 3, -3, -3}, {-2, 3, -2, -3}};
// --- open half heads ---
constexpr HeadSegment HALF_A[] = {{-2, 2, 2, 2},  {3, 1, 3, 1},    {2, 0, 4, 0},
                                  {2, -1, 3, -1}, {-2, -2, 2, -2}, {-3, -1, -3, -1},
                                  {-4, 0, -2, 0}, {-3, 1, -2, 1}};
// A segment whose two ends are equal, such as {3, 2, 3, 2}, sets a single pixel.
constexpr HeadSegment HALF_E[] = {{-2, 3, 2, 3},   {-3, 2, 0, 2},   {-3, 1, -2, 1}, {3, 2, 3, 2},
                                  {4, 1, 4, -1},   {2, -1, 3, -1},  {0, -2, 3, -2}, {-2, -3, 2, -3},
                                  {-4, 1, -4, -1}, {-3, -2, -3, -2}};
constexpr HeadSegment HALF_H[] = {
    {-3, 3, 2, 3},   {3, 2, 3, 2},     {4, 1, 4, 0},    {1, -1, 4, -1}, {-1, -2, 3, -2},
    {-3, -3, 2, -3}, {-4, -2, -4, -2}, {-5, 0, -5, -1}, {-5, 1, -2, 1}, {-4, 2, 0, 2}};
constexpr HeadSegment HALF_V[] = {
    {-2, 4, 2, 4},  {3, 3, 3, 3},   {4, 2, 4, -2},   {3, 0, 3, -3},    {2, -1, 2, -4},
    {1, -2, 1, -4}, {0, -3, 0, -3}, {-2, -4, 0, -4}, {-3, -3, -3, -3}, {-4, 0, -4, -2},
    {-3, 0, -3, 0}, {-4, 1, -2, 1}, {-4, 2, -1, 2},  {-3, 3, 0, 3}};
// --- filled heads ---
constexpr HeadSegment FILLED_A[] = {
    {-2, 2, 2, 2}, {-3, 1, 3, 1}, {-4, 0, 4, 0}, {-3, -1, 3, -1}, {-2, -2, 2, -2}};
constexpr HeadSegment FILLED_E[] = {{-2, 3, 2, 3},   {-3, 2, 3, 2},   {-4, 1, 4, 1},  {-4, 0, 4, 0},
                                    {-4, -1, 4, -1}, {-3, -2, 3, -2}, {-2, -3, 2, -3}};
constexpr HeadSegment FILLED_H[] = {{-3, 3, 2, 3},   {-4, 2, 3, 2},   {-5, 1, 4, 1},  {-5, 0, 4, 0},
                                    {-5, -1, 4, -1}, {-4, -2, 3, -2}, {-3, -3, 2, -3}};
// Filled by columns where the other filled heads use rows. The nine columns are adjacent, so no
// gap shows.
constexpr HeadSegment FILLED_V[] = {{-4, 2, -4, -2}, {-3, 3, -3, -3}, {-2, 4, -2, -4},
                                    {-1, 4, -1, -4}, {0, 4, 0, -4},   {1, 4, 1, -4},
                                    {2, 4, 2, -4},   {3, 3, 3, -3},   {4, 2, 4, -2}};

// The values are the first index into HEAD_TABLES, so their order must match its rows.
enum HeadKind { kWholeHead = 0, kHalfHead = 1, kFilledHead = 2 };

// [kind][group A, E, H, V]
const std::array<std::array<HeadTable, 4>, 3> HEAD_TABLES = {{
    {{{4, WHOLE_A}, {4, WHOLE_E}, {5, WHOLE_H}, {4, WHOLE_V}}},
    {{{4, HALF_A}, {4, HALF_E}, {5, HALF_H}, {4, HALF_V}}},
    {{{4, FILLED_A}, {4, FILLED_E}, {5, FILLED_H}, {4, FILLED_V}}},
}};

// An offset from the head's point, with y counted toward the stem's end. DrawFlag supplies the
// sign, so one table serves both stem directions. The first x equals the group's stem offset,
// which puts the flag's start on the stem.
struct FlagPoint {
  int x, y;
};
using FlagTable = std::array<FlagPoint, 10>;
// [group A, E, H, V]
constexpr std::array<FlagTable, 4> FLAG_TABLES = {{
    {{{4, 13}, {4, 11}, {5, 10}, {6, 9}, {8, 9}, {10, 8}, {11, 6}, {10, 5}, {9, 5}, {7, 4}}},
    {{{4, 22}, {4, 19}, {5, 17}, {6, 16}, {8, 15}, {10, 14}, {11, 11}, {10, 9}, {9, 8}, {7, 7}}},
    {{{5, 22}, {5, 19}, {7, 17}, {8, 16}, {11, 15}, {12, 14}, {14, 11}, {14, 9}, {12, 8}, {9, 7}}},
    {{{4, 28}, {4, 25}, {5, 23}, {6, 22}, {8, 21}, {10, 19}, {11, 16}, {10, 14}, {9, 13}, {7, 12}}},
}};

// The result indexes the tables unchecked, so the enumerators must run A, E, H, V from 0.
size_t GroupIndex(DisplayGroup group) {
  return static_cast<size_t>(group);
}

// The head's device point; on Hercules the row of virtual 175 is avoided.
int HeadY(double y, DisplayGroup group) {
  // The shift by 4 is made in virtual units before scaling, so it shrinks with the screen: at a
  // ScaleY of 0.5 it is 2 pixels.
  int w = Nearest((y - 4) * ScaleY);
  if (group == DisplayGroup::H && w == y175) w -= 1;
  return w;
}

// The flag polyline through (v + fx + dx, w + sign * fy + dy).
void DrawFlag(const FlagTable& flag, int v, int w, int dx, int sign, int dy) {
  // With sign -1 the flag lies above the head's point and with 1 below it. For group V the pen
  // starts at (v + 4, w - 28) when sign is -1 and dx and dy are 0.
  pc::Graphics& g = pc::Gfx();
  g.MoveTo(v + flag[0].x + dx, w + sign * flag[0].y + dy);
  for (size_t k = 1; k < flag.size(); ++k) g.LineTo(v + flag[k].x + dx, w + sign * flag[k].y + dy);
}

}  // namespace

DisplayGroup DisplayGroupOf(int driver) {
  switch (driver) {
    case pc::kCga:
    case pc::kMcga:
    case pc::kAtt400:
      return DisplayGroup::A;
    case pc::kEga:
    case pc::kEga64:
    case pc::kEgaMono:
      return DisplayGroup::E;
    case pc::kHercMono:
      return DisplayGroup::H;
    // Every driver not named above, VGA included, gets the tallest patterns.
    default:
      return DisplayGroup::V;
  }
}

DisplayGroup CurrentDisplayGroup() {
  return DisplayGroupOf(graphDriver);
}

// DrawBeam takes the offset from here while DrawNote takes it from HEAD_TABLES. Changing one alone
// would part beams from stems.
int StemOffset(DisplayGroup group) {
  return group == DisplayGroup::H ? 5 : 4;
}

// The type picks the parts: up to 1 a bare whole head, 2 a half head with stem, 3 a filled head
// with stem, 4 the same with one flag and 5 with two. A stemDirection that is neither up nor down
// leaves the head alone.
void DrawNote(double x, double y, int type, int stemDirection) {
  CursorHidden hidden;
  pc::Graphics& g = pc::Gfx();
  const DisplayGroup group = CurrentDisplayGroup();
  const bool herc = group == DisplayGroup::H;
  int v = Nearest((x + 15) * ScaleX);
  int w = HeadY(y, group);

  const HeadKind kind = type <= 1 ? kWholeHead : type == 2 ? kHalfHead : kFilledHead;
  const HeadTable& head = HEAD_TABLES[kind][GroupIndex(group)];
  for (const HeadSegment& s : head.segments) g.Line(v - s.x1, w + s.y1, v - s.x2, w + s.y2);

  const FlagTable& flag = FLAG_TABLES[GroupIndex(group)];
  if (stemDirection == STEM_UP) {
    if (type >= 2) {
      const int stemX = v + head.stemOffset;
      // Only the 22 is scaled, since w is already in device pixels. With ScaleY 1 and w = 100 the
      // stem runs from row 101 to row 78.
      g.Line(stemX, w + 1, stemX, Nearest(w - 22 * ScaleY));
    }
    if (type == 4 || type == 5) DrawFlag(flag, v, w, 0, -1, 0);
    // The second flag sits three rows lower, nearer the head.
    if (type == 5) DrawFlag(flag, v, w, 0, -1, 3);
  } else if (stemDirection == STEM_DOWN) {
    if (type >= 2) {
      // The Hercules head reaches only 4 pixels to the left, so its offset of 5 is reduced by one
      // to keep the stem on the head's edge.
      const int u = v - head.stemOffset + (herc ? 1 : 0);
      g.Line(u, w - 1, u, Nearest(w + 22 * ScaleY));
    }
    if (type == 4 || type == 5) {
      // The head and stem are already drawn, so changing w and v from here on moves the flags
      // only.
      if (maxY < 300) w -= 2;
      if (herc) v -= 1;
      // The curve is shifted left, not mirrored, to meet the stem: 4 - 8 gives v - 4, and on
      // Hercules -1 + 5 - 8 gives the same column.
      DrawFlag(flag, v, w, -8, 1, 2);
      // Going from 2 to -1 raises the second flag by three rows, again toward the head.
      if (type == 5) DrawFlag(flag, v, w, -8, 1, -1);
    }
  }
}

// The two points are those given to DrawNote for the outer notes. The ends repeat its formulas for
// an upward stem, so the beam meets the stem tips to the pixel; it does not fit downward stems.
void DrawBeam(double x1, double y1, double x2, double y2) {
  CursorHidden hidden;
  pc::Graphics& g = pc::Gfx();
  const DisplayGroup group = CurrentDisplayGroup();
  const int stemOffset = StemOffset(group);
  const int stemX1 = Nearest((x1 + 15) * ScaleX) + stemOffset;
  const int topY1 = Nearest(HeadY(y1, group) - 22 * ScaleY);
  const int stemX2 = Nearest((x2 + 15) * ScaleX) + stemOffset;
  const int topY2 = Nearest(HeadY(y2, group) - 22 * ScaleY);
  g.Line(stemX1, topY1, stemX2, topY2);
  // A second line one row lower makes the beam two pixels thick, growing toward the heads so that
  // it does not rise above the stem tips.
  g.Line(stemX1, topY1 + 1, stemX2, topY2 + 1);
}

}  // namespace hv

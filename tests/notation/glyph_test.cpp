// Note heads, stems, flags, beams, staff lines and the cleared staff area on every display group.
#include <gtest/gtest.h>

#include <algorithm>

#include "notation/glyphs.h"
#include "notation/staff.h"
#include "notation_screen.h"

namespace hv {
namespace {

using test::NotationScreen;
using test::PixelSet;

// One adapter for each display group, so a loop over this list visits V, E, A and H once.
constexpr pc::Adapter kGroupAdapters[] = {pc::Adapter::Vga, pc::Adapter::Ega, pc::Adapter::Cga,
                                          pc::Adapter::Herc};

// The pixels one note leaves on a cleared screen.
PixelSet NotePixels(double x, double y, int type, int stem) {
  // Clearing first means the set holds this one note and nothing else, which lets the tests
  // subtract and join such sets. A NotationScreen must be open before the call.
  NotationScreen::Clear();
  pc::Gfx().SetColor(15);
  DrawNote(x, y, type, stem);
  return NotationScreen::Lit();
}

PixelSet Minus(const PixelSet& a, const PixelSet& b) {
  PixelSet r;
  for (const auto& p : a)
    if (!b.count(p)) r.insert(p);
  return r;
}

PixelSet Shift(const PixelSet& a, int dy) {
  PixelSet r;
  for (const auto& [x, y] : a) r.insert({x, y + dy});
  return r;
}

PixelSet Union(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

int MaxY(const PixelSet& s) {
  // An empty set gives -1, which is above every real row.
  int m = -1;
  for (const auto& p : s) m = std::max(m, p.second);
  return m;
}

// The device point of a head drawn for anchor y.
int HeadW(double y) {
  // The head's point lies four virtual units above the anchor. On Hercules, driver 7, it moves up
  // a row when it would fall on y175. The stem, flag and beam checks all measure from this row, so
  // it has to follow the same rule as the drawing code.
  int w = Nearest((y - 4) * ScaleY);
  if (graphDriver == 7 && w == y175) --w;
  return w;
}

TEST(DisplayGroup, OfEveryDriver) {
  EXPECT_EQ(DisplayGroupOf(1), DisplayGroup::A);
  EXPECT_EQ(DisplayGroupOf(2), DisplayGroup::A);
  EXPECT_EQ(DisplayGroupOf(8), DisplayGroup::A);
  EXPECT_EQ(DisplayGroupOf(3), DisplayGroup::E);
  EXPECT_EQ(DisplayGroupOf(4), DisplayGroup::E);
  EXPECT_EQ(DisplayGroupOf(5), DisplayGroup::E);
  EXPECT_EQ(DisplayGroupOf(7), DisplayGroup::H);
  EXPECT_EQ(DisplayGroupOf(9), DisplayGroup::V);
  EXPECT_EQ(StemOffset(DisplayGroup::H), 5);
  EXPECT_EQ(StemOffset(DisplayGroup::V), 4);
}

TEST(DrawNote, AWholeNoteHasNoStemOrFlag) {
  for (pc::Adapter adapter : kGroupAdapters) {
    NotationScreen screen(adapter);
    // Type 1 must ignore the stem argument: both directions leave exactly the pixels drawn with
    // stem 0.
    const PixelSet up = NotePixels(300, 127, 1, STEM_UP);
    const PixelSet down = NotePixels(300, 127, 1, STEM_DOWN);
    const PixelSet head = NotePixels(300, 127, 1, 0);
    EXPECT_FALSE(head.empty());
    EXPECT_EQ(up, head);
    EXPECT_EQ(down, head);
    EXPECT_LE(MaxY(head) - head.begin()->second, 9);
  }
}

TEST(DrawNote, StemsRunFromTheHeadTwentyTwoUnits) {
  for (pc::Adapter adapter : kGroupAdapters) {
    NotationScreen screen(adapter);
    // The stem stands beside the head's centre, which is 15 virtual units right of the anchor: to
    // the right for stem up, to the left for stem down. The sideways offset is in device pixels
    // and differs by group, while the length of 22 is virtual and scaled.
    const int offset = StemOffset(CurrentDisplayGroup());
    const int v = Nearest((280 + 15) * ScaleX);
    const int w = HeadW(131);
    const PixelSet up = NotePixels(280, 131, 2, STEM_UP);
    // On VGA the head's point is at 127 x 479 / 350 = 173.8, row 174, and the stem top at 174 -
    // 30.1, row 144.
    const int top = Nearest(w - 22 * ScaleY);
    for (int y = top; y <= w + 1; ++y) EXPECT_TRUE(up.count({v + offset, y})) << y;
    // The row past the end must be dark, otherwise a stem that runs too long would pass.
    EXPECT_FALSE(up.count({v + offset, top - 1}));
    const PixelSet down = NotePixels(280, 131, 2, STEM_DOWN);
    // On Hercules the stem-down column is one pixel further right than the plain mirror of the
    // stem-up one.
    const int u = v - offset + (graphDriver == 7 ? 1 : 0);
    const int bottom = Nearest(w + 22 * ScaleY);
    for (int y = w - 1; y <= bottom; ++y) EXPECT_TRUE(down.count({u, y})) << y;
    EXPECT_FALSE(down.count({u, bottom + 1}));
  }
}

TEST(DrawNote, ASixteenthRepeatsTheFlagThreePixelsAway) {
  for (pc::Adapter adapter : kGroupAdapters) {
    NotationScreen screen(adapter);
    for (int stem : {STEM_UP, STEM_DOWN}) {
      const PixelSet quarter = NotePixels(300, 183, 3, stem);
      const PixelSet eighth = NotePixels(300, 183, 4, stem);
      const PixelSet sixteenth = NotePixels(300, 183, 5, stem);
      // What an eighth has beyond a quarter is the flag alone, since head and stem are the same.
      // The distance between the two flags is three device rows on every display, not a scaled
      // length.
      const PixelSet flag = Minus(eighth, quarter);
      // An empty flag would make the comparison below hold for a sixteenth drawn like a quarter,
      // so the flag must have a real size first.
      ASSERT_GE(flag.size(), 8u);
      // Stem up: the second flag lies lower; stem down: higher.
      const int dy = stem == STEM_UP ? 3 : -3;
      EXPECT_EQ(sixteenth, Union(eighth, Shift(flag, dy))) << "stem " << stem;
    }
  }
}

struct FlagCase {
  pc::Adapter adapter;
  int lowestBelowHead;  // lowest row of a stem-down eighth, below the head's point
};

TEST(DrawNote, StemDownFlagsMoveUpOnShortScreens) {
  // Without the rule the CGA flag would end at w + 15, two rows below its stem.
  const FlagCase cases[] = {{pc::Adapter::Cga, 13},
                            {pc::Adapter::Mcga, 13},
                            {pc::Adapter::Ega, 24},
                            {pc::Adapter::Vga, 30},
                            {pc::Adapter::Herc, 24}};
  for (const FlagCase& c : cases) {
    NotationScreen screen(c.adapter);
    const PixelSet eighth = NotePixels(300, 113, 4, STEM_DOWN);
    EXPECT_EQ(MaxY(eighth) - HeadW(113), c.lowestBelowHead);
  }
}

TEST(DrawNote, EgaAndVgaHeadsDifferButSitOnTheSameVirtualPoint) {
  PixelSet heads[2];
  int k = 0;
  for (pc::Adapter adapter : {pc::Adapter::Ega, pc::Adapter::Vga}) {
    NotationScreen screen(adapter);
    const PixelSet head = NotePixels(300, 145, 3, 0);
    int x1 = 9999, x2 = -1, y1 = 9999, y2 = -1;
    for (const auto& [x, y] : head) {
      x1 = std::min(x1, x);
      x2 = std::max(x2, x);
      y1 = std::min(y1, y);
      y2 = std::max(y2, y);
    }
    // The middle of the head's bounding box is turned back into virtual units. For anchor (300,
    // 145) it should be at 300 + 15 and 145 - 4, within three quarters of a unit to allow for
    // rounding.
    EXPECT_NEAR((x1 + x2) / 2.0 / ScaleX, 315, 0.75);
    EXPECT_NEAR((y1 + y2) / 2.0 / ScaleY, 141, 0.75);
    // Both heads are moved to the same height, so the last check compares their shapes and not the
    // different rows on which the two displays draw them.
    heads[k++] = Shift(head, -(y1 + y2) / 2);
  }
  EXPECT_NE(heads[0], heads[1]);
}

TEST(DrawNote, HerculesAvoidsTheMiddleRow) {
  NotationScreen screen(pc::Adapter::Herc);
  // y - 4 = 175 would put the head's point on row y175; it moves up one row.
  const PixelSet head = NotePixels(300, 179, 3, 0);
  // y175 is 174 on this display, so the point moves to 173 and the head, reaching three rows below
  // its point, ends on 176.
  EXPECT_EQ(MaxY(head), y175 - 1 + 3);
}

TEST(DrawBeam, JoinsTheStemTops) {
  for (pc::Adapter adapter : kGroupAdapters) {
    NotationScreen screen(adapter);
    NotationScreen::Clear();
    pc::Gfx().SetColor(15);
    // The beam is given the anchors of its two notes and finds the stem tops by itself, using the
    // same head point, offset and length of 22 as a single stem.
    DrawBeam(200, 122, 240, 113);
    const int offset = StemOffset(CurrentDisplayGroup());
    const int x1 = Nearest(215 * ScaleX) + offset;
    const int x2 = Nearest(255 * ScaleX) + offset;
    const int top1 = Nearest(HeadW(122) - 22 * ScaleY);
    const int top2 = Nearest(HeadW(113) - 22 * ScaleY);
    for (int dy : {0, 1}) {
      EXPECT_EQ(NotationScreen::At(x1, top1 + dy), NotationScreen::Ink(15));
      EXPECT_EQ(NotationScreen::At(x2, top2 + dy), NotationScreen::Ink(15));
    }
    // The beam is two rows thick. This is checked at the left end because the beam rises to the
    // right, so the row beneath its start stays dark.
    EXPECT_EQ(NotationScreen::At(x1, top1 + 2), 0);
  }
}

TEST(DrawStaffLines, TenLinesAndTheJoiningLine) {
  for (pc::Adapter adapter : kGroupAdapters) {
    NotationScreen screen(adapter);
    DrawEmptyStaves(1);
    const int left = Nearest(80 * ScaleX);
    const int right = Nearest(560 * ScaleX);
    // Five lines for each staff, nine virtual units apart, with a wider gap between 136 and 170.
    // The joining line at the left edge must run through that gap without a break.
    for (int16_t vy : {100, 109, 118, 127, 136, 170, 179, 188, 197, 206}) {
      const int y = Nearest(vy * ScaleY);
      for (int x = left; x <= right; ++x)
        ASSERT_EQ(NotationScreen::At(x, y), NotationScreen::Ink(DrawColor[2]));
      EXPECT_EQ(NotationScreen::At(right + 1, y), 0);
    }
    for (int y = Nearest(100 * ScaleY); y <= Nearest(206 * ScaleY); ++y)
      ASSERT_EQ(NotationScreen::At(left, y), NotationScreen::Ink(DrawColor[2]));
  }
}

TEST(DrawEmptyStaves, ClearsOnlyTheStaffArea) {
  for (pc::Adapter adapter : kGroupAdapters) {
    for (int layout = 1; layout <= 3; ++layout) {
      NotationScreen screen(adapter);
      pc::Graphics& g = screen.G();
      // The screen is filled with a colour that the staves don't use, so rows outside the area
      // prove they were left alone, and any of it left inside proves the clearing incomplete.
      g.SetFillStyle(pc::FillPattern::Solid, 5);
      g.Bar(0, 0, maxX, maxY);
      DrawEmptyStaves(layout);
      // The area covers virtual 60 up to but not including 250, which is rows 82 to 341 on VGA.
      const int top = ToDevY(60);
      const int bottom = ToDevY(250) - 1;
      int lit = 0;
      // The cleared columns end at trunc(639 x ScaleX), one short of the last on most screens.
      for (int x = 0; x <= ToDevX(639); ++x) {
        ASSERT_EQ(NotationScreen::At(x, top - 1), NotationScreen::Ink(5));
        ASSERT_EQ(NotationScreen::At(x, bottom + 1), NotationScreen::Ink(5));
        for (int y = top; y <= bottom; ++y) {
          const int c = NotationScreen::At(x, y);
          ASSERT_TRUE(c == 0 || c == NotationScreen::Ink(DrawColor[2])) << x << "," << y;
          lit += c != 0;
        }
      }
      // Staff lines, clefs and brace: a fill that ran out of its glyph would cover far more.
      EXPECT_LT(lit, (ToDevX(639) + 1) * (bottom - top + 1) / 12) << "layout " << layout;
      // Ten lines, each running from 80 to 560, cover three quarters of the 640 virtual columns.
      // The clefs and brace must add to that.
      EXPECT_GT(lit, 10 * (maxX + 1) * 3 / 4);
    }
  }
}

TEST(DrawEmptyStaves, LayoutsDifferInTheirClefs) {
  NotationScreen screen(pc::Adapter::Vga);
  DrawEmptyStaves(1);
  const auto grand = NotationScreen::Frame();
  DrawEmptyStaves(2);
  const auto trebles = NotationScreen::Frame();
  DrawEmptyStaves(3);
  const auto basses = NotationScreen::Frame();
  EXPECT_NE(grand, trebles);
  EXPECT_NE(grand, basses);
  EXPECT_NE(trebles, basses);
  // The upper staff of layout 2 is the grand staff's; the lower staff of layout 3 too (the
  // lower treble clef begins at virtual 157.6, the upper one ends above 155).
  const int split = ToDevY(157) * (maxX + 1);
  EXPECT_TRUE(std::equal(grand.begin(), grand.begin() + split, trebles.begin()));
  EXPECT_TRUE(std::equal(grand.begin() + split, grand.end(), basses.begin() + split));
}

}  // namespace
}  // namespace hv

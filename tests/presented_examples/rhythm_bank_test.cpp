// The rhythm bank and the writing of rhythms: the right rhythm's figures, the beams' rows on the
// two-colour and the other drivers, the eighth rest's headless stem and the tuplet arcs.
#include "activities/presented_examples/rhythm_bank.h"

#include <gtest/gtest.h>

#include <vector>

#include "notation/glyphs.h"
#include "notation/notation_screen.h"

namespace hv {
namespace {

std::vector<int> Codes(int r) {
  std::vector<int> out;
  for (const RhythmBeat& beat : Rhythms[r]) out.push_back(beat.code);
  return out;
}

TEST(RhythmBank, IsCopiedIntoTheFourRhythmsWithAQuarterNoteLast) {
  Rhythms = {};
  CopyRhythmBank();
  EXPECT_EQ(Codes(1), (std::vector<int>{5, 6, 2, 5, 9, 4, 2, 1}));
  // The written one: eighth and two sixteenths, two sixteenths and an eighth, eighth and two
  // sixteenths, two eighths, four sixteenths, two more eighth-and-two-sixteenths, a quarter.
  EXPECT_EQ(Codes(2), (std::vector<int>{5, 6, 5, 2, 4, 5, 5, 1}));
  EXPECT_EQ(Codes(3), (std::vector<int>{5, 6, 9, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Codes(4), (std::vector<int>{4, 5, 6, 9, 9, 5, 4, 1}));
}

TEST(RhythmBank, BeatsStandFiftyFiveApart) {
  EXPECT_EQ(BeatX(1), 125);
  EXPECT_EQ(BeatX(8), 510);
}

struct AdapterCase {
  pc::Adapter adapter;
  const char* name;
  bool twoColour;
};
constexpr AdapterCase kAdapters[] = {
    {pc::Adapter::Vga, "vga", false},        {pc::Adapter::Ega, "ega", false},
    {pc::Adapter::Cga, "cga", true},         {pc::Adapter::Mcga, "mcga", true},
    {pc::Adapter::Herc, "herc", false},      {pc::Adapter::Ega64, "ega64", false},
    {pc::Adapter::EgaMono, "egamono", false}};

// The device row of a stem top of a stem-up note drawn at virtual y (as DrawBeam takes it).
int StemTopRow(double y) {
  int head = Nearest((y - 4) * ScaleY);
  if (CurrentDisplayGroup() == DisplayGroup::H && head == y175) head -= 1;
  return Nearest(head - 22 * ScaleY);
}

TEST(DrawBeatFigure, SecondBeamsLieLowerOnTheTwoColourDrivers) {
  for (const AdapterCase& c : kAdapters) {
    test::NotationScreen screen(c.adapter);
    y175 = static_cast<int16_t>(Nearest(175 * ScaleY));
    EXPECT_EQ(SecondBeamY(), c.twoColour ? 185 : 183) << c.name;
    screen.Clear();
    DrawBeatFigure(BEAT_FOUR_SIXTEENTHS, 125);
    // Half way between the first and the last stem both beams (two pixels each) are drawn.
    const int x = Nearest((125 + 21 + 15) * ScaleX) + StemOffset(CurrentDisplayGroup());
    const int main = StemTopRow(179);
    const int second = StemTopRow(c.twoColour ? 185 : 183);
    EXPECT_NE(screen.At(x, main), 0) << c.name;
    EXPECT_NE(screen.At(x, main + 1), 0) << c.name;
    EXPECT_NE(screen.At(x, second), 0) << c.name;
    EXPECT_NE(screen.At(x, second + 1), 0) << c.name;
    for (int y = main + 2; y < second; ++y) EXPECT_EQ(screen.At(x, y), 0) << c.name << " " << y;
    EXPECT_EQ(screen.At(x, second + 2), 0) << c.name;
  }
}

TEST(DrawBeatFigure, TheEighthRestIsAStemWithoutItsHead) {
  for (const AdapterCase& c : kAdapters) {
    test::NotationScreen screen(c.adapter);
    y175 = static_cast<int16_t>(Nearest(175 * ScaleY));
    const int v = Nearest((125 + 15) * ScaleX);
    const int w = Nearest(175 * ScaleY);
    const int stemX = v + StemOffset(CurrentDisplayGroup());
    screen.Clear();
    DrawBeatFigure(BEAT_EIGHTH_REST_EIGHTH, 125);
    EXPECT_EQ(screen.At(v, w), 0) << c.name;          // no head at +0
    EXPECT_EQ(screen.At(v - 2, w), 0) << c.name;      // not even its edge
    EXPECT_NE(screen.At(stemX, w + 1), 0) << c.name;  // the stem from just under the head
    EXPECT_NE(screen.At(stemX, w - 5), 0) << c.name;
    EXPECT_EQ(screen.At(stemX, w + 2), 0) << c.name;
    const int v2 = Nearest((125 + 27 + 15) * ScaleX);
    EXPECT_NE(screen.At(v2, w), 0) << c.name;  // the eighth at +27 has its head
    // Two eighths at the same place draw the head the rest leaves out.
    screen.Clear();
    DrawBeatFigure(BEAT_TWO_EIGHTHS, 125);
    EXPECT_NE(screen.At(v, w), 0) << c.name;
  }
}

TEST(DrawBeatFigure, TupletArcsShrinkWithTheScreensHeight) {
  struct Arc {
    int code;
    double offset, y, radius;
  };
  const Arc arcs[] = {{BEAT_TRIPLET, 38, 162, 35},
                      {BEAT_TWO_SIXTEENTHS_THREE_SIXTHS, 55, 153, 20},
                      {BEAT_THREE_SIXTHS_TWO_SIXTEENTHS, 30, 153, 20},
                      {BEAT_SEXTUPLET, 41, 165, 40},
                      {BEAT_QUINTUPLET, 40, 163, 38}};
  for (const AdapterCase& c : kAdapters) {
    test::NotationScreen screen(c.adapter);
    y175 = static_cast<int16_t>(Nearest(175 * ScaleY));
    int xAsp = 0;
    int yAsp = 0;
    pc::Gfx().GetAspectRatio(xAsp, yAsp);
    for (const Arc& arc : arcs) {
      screen.Clear();
      DrawBeatFigure(arc.code, 125);
      const int r = Nearest(arc.radius * ScaleY - ScaleY * (maxY / 160.0 * 5));
      const int ry = (r * xAsp + yAsp / 2) / yAsp;
      const int cx = Nearest((125 + arc.offset) * ScaleX);
      const int top = Nearest(arc.y * ScaleY) - ry;
      EXPECT_NE(screen.At(cx, top), 0) << c.name << " code " << arc.code;
      EXPECT_EQ(screen.At(cx, top - 2), 0) << c.name << " code " << arc.code;
    }
  }
}

TEST(DrawRhythm, WritesABeatNoteUnderEveryBeat) {
  test::NotationScreen screen(pc::Adapter::Vga);
  CopyRhythmBank();
  screen.Clear();
  DrawRhythm(2);
  const int w = Nearest((BEAT_NOTE_Y - 4) * ScaleY);
  for (int i = 1; i <= RHYTHM_BEATS; ++i) {
    const int v = Nearest((BeatX(i) + 15) * ScaleX);
    EXPECT_EQ(screen.At(v, w), screen.Ink(DrawColor[8])) << "beat " << i;
    // Stem down, on the left of the head.
    EXPECT_NE(screen.At(v - StemOffset(DisplayGroup::V), w + 10), 0) << "beat " << i;
  }
}

}  // namespace
}  // namespace hv

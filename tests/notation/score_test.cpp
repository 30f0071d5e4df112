// The ScoreBuffer operations of the staff: placing, erasing, removing the last item, redrawing,
// and oKay followed by Oops.
#include "notation/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "notation/glyphs.h"
#include "notation/staff.h"
#include "notation_screen.h"

namespace hv {
namespace {

using test::NotationScreen;

// Each TEST_P below runs once on each of these displays, so expected coordinates go through
// ToDevX, ToDevY or ScaleX rather than being fixed pixels.
constexpr pc::Adapter kGroupAdapters[] = {pc::Adapter::Vga, pc::Adapter::Ega, pc::Adapter::Cga,
                                          pc::Adapter::Herc};

// The smallest device x that a right click converts back to virtual x `v`.
int ClickX(int v) {
  // Starts below v * ScaleX, where the conversion still gives less than v, and steps up to the
  // first hit. With a ScaleX of 1.125, v = 300 starts at 335 and ends at 338, because 337 converts
  // back to 299.
  int d = static_cast<int>(std::floor(v * ScaleX)) - 2;
  while (static_cast<int>(std::trunc(d / ScaleX)) < v) ++d;
  return d;
}

// What the main loop does for oKay and Oops.
void Okay() {
  // The count must be saved before it is zeroed. The records themselves stay in ScoreBuffer, which
  // is what lets Oops bring the score back from a count alone.
  rememberedCount = entryCount;
  entryCount = 0;
  DrawEmptyStaves(1);
}
void Oops() {
  // An empty score with something remembered is restored; otherwise the last entry goes. With both
  // counts at zero nothing happens. The count is set before DrawScore so that the restored entries
  // are the ones drawn.
  if (entryCount < 1 && rememberedCount > 0) {
    entryCount = rememberedCount;
    DrawScore();
  } else if (entryCount >= 1) {
    RemoveLastIcon();
  }
}

// The screen as fresh staves with these stored entries drawn on them (no note on 33).
std::vector<uint8_t> Fresh(const std::vector<ScoreEntry>& entries) {
  // Saves the globals so that the caller's score survives the rebuild. The screen is not put back:
  // it keeps the fresh drawing, so a caller must capture its own frame before calling this.
  const int16_t count = entryCount;
  const int16_t remembered = rememberedCount;
  const ScoreRecords saved = ScoreBuffer;
  ClearScoreBuffer();
  DrawEmptyStaves(1);
  // The increment comes first because entry 1 is the first one used.
  for (const ScoreEntry& e : entries) ScoreBuffer[++entryCount] = e;
  DrawScore();
  const std::vector<uint8_t> frame = NotationScreen::Frame();
  ScoreBuffer = saved;
  entryCount = count;
  rememberedCount = remembered;
  return frame;
}

class ScoreTest : public ::testing::TestWithParam<pc::Adapter> {};

INSTANTIATE_TEST_SUITE_P(Displays, ScoreTest, ::testing::ValuesIn(kGroupAdapters));

TEST_P(ScoreTest, PlaceIconStoresTheVirtualXAndDrawsInTheNotesColour) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  PlaceIcon(17, 500, QUARTER_NOTE);
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(rememberedCount, 0);
  // The stored x is in virtual units: with a ScaleX of 1.125, device x 500 is 444.4 and is stored
  // as 444. The 37 is the code of QUARTER_NOTE.
  EXPECT_EQ(ScoreBuffer[1], (ScoreEntry{17, static_cast<int16_t>(Nearest(500 / ScaleX)), 37}));
  const auto frame = NotationScreen::Frame();
  int notes = 0;
  for (size_t k = 0; k < frame.size(); ++k) {
    // Pixels that changed from the bare staves must all have the notes' colour. The count below
    // keeps this from passing when nothing was drawn.
    if (frame[k] != empty[k]) {
      EXPECT_EQ(frame[k], NotationScreen::Ink(DrawColor[8]));
      ++notes;
    }
  }
  EXPECT_GT(notes, 20);
  PlaceIcon(15, 400, SHARP);
  EXPECT_EQ(entryCount, 2);
  // Placing sets rememberedCount to the count from before the placement: 0 after the first icon, 1
  // after the second.
  EXPECT_EQ(rememberedCount, 1);
}

TEST_P(ScoreTest, TheTwoHundredFiftiethPlacementIsRefused) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  // Cycles through rows 10 to 32 and codes 35 to 39, at virtual x from 140 to 539. The 249th
  // placement is the last one accepted.
  for (int k = 0; k < 249; ++k) PlaceIcon(10 + k % 23, ToDevX(140 + (k * 7) % 400), 35 + k % 5);
  EXPECT_EQ(entryCount, 249);
  EXPECT_EQ(rememberedCount, 248);
  const auto frame = NotationScreen::Frame();
  PlaceIcon(16, ToDevX(300), WHOLE_NOTE);
  PlaceIcon(29, ToDevX(200), FLAT);
  EXPECT_EQ(entryCount, 249);
  EXPECT_EQ(rememberedCount, 248);
  // The buffer has an entry 250, but placing never fills it. A refused placement must also leave
  // both counts and the screen alone.
  EXPECT_EQ(ScoreBuffer[250], ScoreEntry{});
  EXPECT_EQ(NotationScreen::Frame(), frame);
}

TEST_P(ScoreTest, OkayThenOopsRestoresTheWholeScore) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  const std::vector<ScoreEntry> score = {{21, 200, 37}, {17, 240, 47}, {17, 260, 38},
                                         {25, 300, 35}, {30, 340, 39}, {12, 400, 49}};
  // Here e.x is passed as a device x, so the stored value can differ from the one listed. Only the
  // frames before and after are compared, so that does no harm.
  for (const ScoreEntry& e : score) PlaceIcon(e.position, e.x, e.code);
  const auto written = NotationScreen::Frame();
  Okay();
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(rememberedCount, 6);
  EXPECT_EQ(NotationScreen::Frame(), empty);
  Oops();
  EXPECT_EQ(entryCount, 6);
  EXPECT_EQ(NotationScreen::Frame(), written);
}

// Okay leaves the counts at 0 entries and 3 remembered. The new note then goes into entry 1 over
// the old first note, so the old score can no longer come back whole. The first Oops removes the
// note and remembers 1; the second restores just that one.
TEST_P(ScoreTest, ANewNoteAfterOkayOverwritesTheFirstEntry) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  PlaceIcon(18, 200, 37);
  PlaceIcon(20, 240, 37);
  PlaceIcon(24, 280, 36);
  Okay();
  PlaceIcon(27, 320, 35);
  const auto withNew = NotationScreen::Frame();
  Oops();  // removes the new note
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(rememberedCount, 1);
  EXPECT_EQ(NotationScreen::Frame(), empty);
  Oops();  // brings back the new note alone
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(ScoreBuffer[1].position, 27);
  EXPECT_EQ(ScoreBuffer[1].code, 35);
  EXPECT_EQ(ScoreBuffer[2].position, 20);  // the old score's rest is still behind it
  EXPECT_EQ(NotationScreen::Frame(), withNew);
}

// Once the only entry is erased the count is 0 and 1 is remembered, so Oops takes its restoring
// branch rather than removing something.
TEST_P(ScoreTest, ErasingTheOnlyEntryLeavesAnEmptyScoreThatOopsBringsBack) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  PlaceIcon(23, ClickX(300), HALF_NOTE);
  const auto written = NotationScreen::Frame();
  EraseIcon(ClickX(300), 23);
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(rememberedCount, 1);
  EXPECT_EQ(NotationScreen::Frame(), empty);
  Oops();
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(NotationScreen::Frame(), written);
}

TEST_P(ScoreTest, AClickMustBeWithinFourUnitsOnTheSameRow) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  PlaceIcon(16, ClickX(300), QUARTER_NOTE);
  // Reads the stored x because placing rounds while a click truncates. With a ScaleX of 1.125,
  // ClickX(307) is 346, or 307.56: a click gives 307 but placing stores 308.
  const int x = ScoreBuffer[1].x;
  const auto written = NotationScreen::Frame();
  // Five units to either side miss, as do the neighbouring row and row -1. The click four units
  // away further down still hits.
  EraseIcon(ClickX(x + 5), 16);
  EraseIcon(ClickX(x - 5), 16);
  EraseIcon(ClickX(x), 17);
  EraseIcon(ClickX(x), -1);
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(rememberedCount, 0);
  EXPECT_EQ(NotationScreen::Frame(), written);
  EraseIcon(ClickX(x + 4), 16);
  EXPECT_EQ(entryCount, 0);
}

TEST_P(ScoreTest, ErasingOnAnEmptyScoreChangesNothing) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  // Set by hand to stand for a score put away by Okay. An erase or removal that finds nothing must
  // not overwrite it, or Oops would lose that score.
  rememberedCount = 3;
  EraseIcon(ClickX(300), 16);
  RemoveLastIcon();
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(rememberedCount, 3);
  EXPECT_EQ(NotationScreen::Frame(), empty);
}

TEST_P(ScoreTest, ErasingInTheMiddleMovesTheEntryToTheEndAndRepairsTheStaff) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  PlaceIcon(17, ClickX(200), QUARTER_NOTE);
  PlaceIcon(17, ClickX(260), EIGHTH_NOTE);
  PlaceIcon(13, ClickX(320), HALF_NOTE);
  PlaceIcon(27, ClickX(300), QUARTER_NOTE);
  // Copies, because EraseIcon shifts the records that follow the erased one.
  const ScoreEntry a = ScoreBuffer[1], b = ScoreBuffer[2], c = ScoreBuffer[3], d = ScoreBuffer[4];
  // The click is two units off centre, within reach of b only: a is on the same row but about
  // sixty units away.
  EraseIcon(ClickX(b.x + 2), 17);
  EXPECT_EQ(entryCount, 3);
  EXPECT_EQ(rememberedCount, 4);
  EXPECT_EQ(ScoreBuffer[1], a);
  EXPECT_EQ(ScoreBuffer[2], c);
  EXPECT_EQ(ScoreBuffer[3], d);
  EXPECT_EQ(ScoreBuffer[4], b);  // kept for Oops
  // The screen is as if the erased note had never been written.
  const auto repaired = NotationScreen::Frame();
  // The frame was taken first because Fresh draws over the screen. The list leaves out b and keeps
  // the others in their order.
  EXPECT_EQ(NotationScreen::Differences(repaired, Fresh({a, c, d})), 0);
}

TEST_P(ScoreTest, TheLedgerLineOfMiddleCIsWipedAndRestored) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  PlaceIcon(21, ClickX(200), QUARTER_NOTE);
  PlaceIcon(21, ClickX(210), QUARTER_NOTE);
  PlaceIcon(21, ClickX(300), WHOLE_NOTE);
  // Row 21 has its anchor at 149 and heads are centred 4 units higher, which puts the ledger line
  // at 145.
  const int row = ToDevY(145);
  // Each ledger line runs from x - 13 to x + 3: 187 to 203 for the first note and 197 to 213 for
  // the second, so together they cover 187 to 213 without a gap.
  for (int v = 187; v <= 213; ++v)
    ASSERT_EQ(NotationScreen::At(ToDevX(v), row), NotationScreen::Ink(DrawColor[8]));
  // The second note goes; its ledger line overlapped the first one's.
  EraseIcon(ClickX(210), 21);
  EXPECT_EQ(entryCount, 2);
  // The shared stretch from 197 to 203 is wiped along with the second note and has to be drawn
  // again for the first.
  for (int v = 187; v <= 203; ++v)
    EXPECT_EQ(NotationScreen::At(ToDevX(v), row), NotationScreen::Ink(DrawColor[8])) << v;
  // Begins at 205, leaving out 204, the unit right next to the end of the first note's line.
  for (int v = 205; v <= 213; ++v) EXPECT_EQ(NotationScreen::At(ToDevX(v), row), 0) << v;
  EXPECT_EQ(NotationScreen::At(ToDevX(295), row), NotationScreen::Ink(DrawColor[8]));
  RemoveLastIcon();  // the whole note at 300
  for (int v = 287; v <= 303; ++v) EXPECT_EQ(NotationScreen::At(ToDevX(v), row), 0) << v;
  EXPECT_EQ(NotationScreen::At(ToDevX(195), row), NotationScreen::Ink(DrawColor[8]));
}

TEST_P(ScoreTest, EveryGlyphIsWipedWithoutATrace) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  const int glyphs[] = {35, 36, 37, 38, 39, 46, 47, 48, 49, 50};
  // Covers both end rows, staff lines and spaces, and the ledger rows 21 and 33.
  for (int position : {10, 11, 16, 19, 21, 22, 25, 30, 32, 33}) {
    for (int code : glyphs) {
      PlaceIcon(position, ClickX(300), code);
      const auto frame = NotationScreen::Frame();
      const int drawn = NotationScreen::Differences(frame, empty);
      EXPECT_GT(drawn, 5) << "position " << position << " code " << code;
      // The upper limit catches a fill that escapes its outline and floods the staff.
      EXPECT_LT(drawn, 600) << "position " << position << " code " << code;
      EraseIcon(ClickX(300), position);
      ASSERT_EQ(entryCount, 0);
      // Stops at the first leftover pixel, since later glyphs are compared with the same empty
      // frame and would all fail after it.
      ASSERT_EQ(NotationScreen::Differences(NotationScreen::Frame(), empty), 0)
          << "position " << position << " code " << code;
    }
  }
}

// Placing a note on row 33 draws it, but redrawing the score skips it. The entry stays in the
// buffer throughout, and changing its code to an accidental is enough to make DrawScore show it.
TEST_P(ScoreTest, DrawScoreLeavesOutNotesOnTheLowestLedgerLine) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  PlaceIcon(33, ClickX(300), QUARTER_NOTE);
  EXPECT_GT(NotationScreen::Differences(NotationScreen::Frame(), empty), 20);
  // The anchor of row 33 is 219, so its ledger line lies at 215.
  EXPECT_EQ(NotationScreen::At(ToDevX(295), ToDevY(215)),
            NotationScreen::Ink(DrawColor[8]));  // its ledger line
  DrawEmptyStaves(1);
  DrawScore();
  EXPECT_EQ(NotationScreen::Frame(), empty);
  ScoreBuffer[1].code = SHARP;  // accidentals there are drawn
  DrawScore();
  EXPECT_NE(NotationScreen::Frame(), empty);
}

TEST_P(ScoreTest, RemovingRedrawsOnlyTheStaffOfTheEntry) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  PlaceIcon(17, ClickX(300), QUARTER_NOTE);
  PlaceIcon(25, ClickX(300), QUARTER_NOTE);
  // Paint over the upper note: removing the lower one must not redraw it.
  pc::Graphics& g = screen.G();
  g.SetFillStyle(pc::FillPattern::Solid, 0);
  // The bar also blanks the upper staff's own lines at 118, 127 and 136, so any repair of that
  // staff inside the rectangle would show as a lit pixel.
  g.Bar(ToDevX(280), ToDevY(110), ToDevX(310), ToDevY(140));
  const auto before = NotationScreen::Frame();
  RemoveLastIcon();
  const auto after = NotationScreen::Frame();
  // A framebuffer row is maxX + 1 pixels wide. The comparison after the loop confirms that the
  // removal did change the lower staff.
  for (int y = ToDevY(110); y <= ToDevY(140); ++y)
    for (int x = ToDevX(280); x <= ToDevX(310); ++x)
      ASSERT_EQ(after[static_cast<size_t>(y) * (maxX + 1) + x], 0);
  EXPECT_NE(before, after);
}

TEST(ClearScoreBuffer, ZeroesEveryEntry) {
  ScoreBuffer[1] = {17, 300, 37};
  // Entry 250 lies far beyond the count of 1, so clearing only the counted entries would leave it
  // behind.
  ScoreBuffer[250] = {17, 300, 37};
  entryCount = 1;
  ClearScoreBuffer();
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(ScoreBuffer, ScoreRecords{});
}

TEST_P(ScoreTest, ErasingOverlappingGlyphsLeavesCleanStaves) {
  NotationScreen screen(GetParam());
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  // Accidentals written over note heads: wiping them and their fills must not run on through
  // the notes into the staff lines, the clefs and the other staff.
  for (int dx = -4; dx <= 4; ++dx) {
    for (int dp = -2; dp <= 1; ++dp) {
      PlaceIcon(17, ClickX(300), FLAT);
      PlaceIcon(17 + dp, ClickX(300 + dx), QUARTER_NOTE);
      PlaceIcon(29, ClickX(400), DOUBLE_SHARP);
      PlaceIcon(29 + dp, ClickX(400 + dx), QUARTER_NOTE);
      const ScoreRecords placed = ScoreBuffer;
      // Uses the copied records because each erase reorders ScoreBuffer. With dp = 0 both glyphs
      // share a row and a click may match either one; dx stays within the four-unit reach so that
      // the next click can find the other.
      for (int k = 1; k <= 4; ++k) EraseIcon(ClickX(placed[k].x), placed[k].position);
      ASSERT_EQ(entryCount, 0) << dx << " " << dp;
    }
  }
  // Compared once after all 36 combinations, so damage left by any round and not painted over
  // later is caught here.
  EXPECT_EQ(NotationScreen::Differences(NotationScreen::Frame(), empty), 0);
}

}  // namespace
}  // namespace hv

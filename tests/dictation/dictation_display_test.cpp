// The beamed answer of Melodic Dictation for every rhythm code of a beat, with stems up and
// down: heads, the main beam between the outer stems, and the second beams where each code has
// them; and the staff the answers go on.
#include "activities/dictation/dictation_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "activities/dictation/dictation_melody.h"
#include "headless_machine.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "shell/startup.h"
#include "state/state.h"

namespace hv {
namespace {

struct DisplayRig {
  explicit DisplayRig(pc::Adapter adapter = pc::Adapter::Vga) {
    test::HeadlessOptions options;
    options.display = adapter;
    options.mpu = false;
    machine = std::make_unique<test::HeadlessMachine>(options);
    SetDefaults();
    OpenGraphics();
    pc::Gfx().ClearDevice();
  }
  std::unique_ptr<test::HeadlessMachine> machine;
};

// Every beat of `code`, its notes on `positions` (upper-staff numbering) in turn.
void SetMelody(int code, const std::vector<int>& positions) {
  dictationMelody = DictationMelody{};
  int note = 0;
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    dictationMelody.SetBeatCode(beat, static_cast<uint8_t>(code));
    for (int j = 0; j < BeatRhythmOf(code).noteCount; ++j) {
      dictationMelody.notePosition[static_cast<size_t>(++note)] =
          static_cast<int16_t>(positions[static_cast<size_t>(j)]);
    }
  }
  dictationMelody.melodyLength = static_cast<int16_t>(note);
}

bool Inked(int x, int y) {
  return pc::Gfx().GetPixel(x, y) == DrawColor[8];
}
// Ink in a column of device rows y - 1 .. y + 1 at x.
bool InkNear(int x, int y) {
  return Inked(x, y - 1) || Inked(x, y) || Inked(x, y + 1);
}
// Every column from x1 to x2 has ink within a pixel of row y.
bool LineAlong(int x1, int x2, int y) {
  for (int x = x1; x <= x2; ++x) {
    if (!InkNear(x, y)) return false;
  }
  return true;
}
// No column strictly inside x1..x2 (a few pixels off each end) has ink at row y exactly.
bool NothingAlong(int x1, int x2, int y) {
  for (int x = x1 + 3; x <= x2 - 3; ++x) {
    if (Inked(x, y)) return false;
  }
  return true;
}

// The stem foot of a head on position p (the head's middle), in device rows.
int Foot(int p) {
  return Nearest((AnswerNoteY(p) - 4) * ScaleY);
}

struct BeamCase {
  int code;
  bool up;
};

class BeatStems : public ::testing::TestWithParam<BeamCase> {};

TEST_P(BeatStems, TheBeamsJoinTheStemsAsTheCodeHasThem) {
  DisplayRig rig;
  const BeamCase& c = GetParam();
  const BeatRhythm& rhythm = BeatRhythmOf(c.code);
  // Stems up for notes on or below the middle line, down above it; the answer goes on the lower
  // staff (nothing written), 12 positions down.
  const std::vector<int> upper =
      c.up ? std::vector<int>{19, 18, 19, 20} : std::vector<int>{12, 13, 12, 11};
  SetMelody(c.code, upper);
  DrawDictationAnswer();

  const int sign = c.up ? -1 : 1;
  const int dx = c.up ? 4 : -4;
  const double x = MELODY_ANSWER_X;  // the first beat
  const int last = rhythm.noteCount - 1;
  const int xA = Nearest((x - 5) * ScaleX) + dx;
  const int xB = Nearest((x + rhythm.answerOffset[static_cast<size_t>(last)] - 5) * ScaleX) + dx;
  // Every head is drawn.
  for (int j = 0; j <= last; ++j) {
    const int p = upper[static_cast<size_t>(j)] + 12;
    const int hx = Nearest((x + rhythm.answerOffset[static_cast<size_t>(j)] - 5) * ScaleX);
    EXPECT_TRUE(InkNear(hx, Foot(p))) << "head " << j + 1;
  }
  if (c.code == 1) {
    EXPECT_TRUE(InkNear(xA, Nearest(Foot(upper[0] + 12) + sign * 22 * ScaleY) - sign * 2));
    return;
  }
  if (c.code == 2) {
    // The beam slopes from stem top to stem top.
    EXPECT_TRUE(InkNear(xA, Nearest(Foot(upper[0] + 12) + sign * 22 * ScaleY)));
    EXPECT_TRUE(InkNear(xB, Nearest(Foot(upper[1] + 12) + sign * 22 * ScaleY)));
    EXPECT_TRUE(InkNear((xA + xB) / 2, (Nearest(Foot(upper[0] + 12) + sign * 22 * ScaleY) +
                                        Nearest(Foot(upper[1] + 12) + sign * 22 * ScaleY)) /
                                           2));
    return;
  }
  // The beam is measured from the note nearest to it.
  int edge = upper[0];
  for (int j = 0; j <= last; ++j) {
    edge = c.up ? std::min(edge, upper[static_cast<size_t>(j)])
                : std::max(edge, upper[static_cast<size_t>(j)]);
  }
  const int yE = Foot(edge + 12);
  const int beam = Nearest(yE + sign * 22 * ScaleY);
  EXPECT_TRUE(LineAlong(xA, xB, beam));
  const int second = Nearest(yE + sign * 18 * ScaleY);
  const int xM = Nearest(Nearest((x - 5) * ScaleX) +
                         rhythm.answerOffset[static_cast<size_t>(last - 1)] * ScaleX) +
                 dx;
  switch (c.code) {
    case 4:
      EXPECT_TRUE(LineAlong(xA, xB, second));
      break;
    case 5:
      EXPECT_TRUE(LineAlong(xM, xB, second));
      EXPECT_TRUE(NothingAlong(xA, xM, second));
      break;
    case 6:
      EXPECT_TRUE(LineAlong(xA, xM, second));
      EXPECT_TRUE(NothingAlong(xM, xB, second));
      break;
    case 7: {
      const int stub = Nearest(10 * ScaleX);
      EXPECT_TRUE(LineAlong(xA, xA + stub, second));
      EXPECT_TRUE(LineAlong(xB - stub, xB, second));
      EXPECT_TRUE(NothingAlong(xM, xB - stub, second));  // the middle stem crosses the row
      break;
    }
    default:  // 3: no second beam, an arc over (under) the middle stem instead
      EXPECT_TRUE(NothingAlong(xA, xM, second));
      EXPECT_TRUE(NothingAlong(xM, xB, second));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, BeatStems,
                         ::testing::Values(BeamCase{1, true}, BeamCase{2, true}, BeamCase{3, true},
                                           BeamCase{4, true}, BeamCase{5, true}, BeamCase{6, true},
                                           BeamCase{7, true}, BeamCase{1, false},
                                           BeamCase{2, false}, BeamCase{3, false},
                                           BeamCase{4, false}, BeamCase{5, false},
                                           BeamCase{6, false}, BeamCase{7, false}),
                         [](const ::testing::TestParamInfo<BeamCase>& testInfo) {
                           return std::string("Code") + std::to_string(testInfo.param.code) +
                                  (testInfo.param.up ? "Up" : "Down");
                         });

struct DirectionCase {
  int first;  // positions of two beamed eighths, upper-staff numbering
  int second;
  bool up;
};

class StemDirection : public ::testing::TestWithParam<DirectionCase> {};

// Both above the middle line (15): down; both on or below it: up; otherwise the note farther
// from it decides, the last one on a tie.
TEST_P(StemDirection, FollowsTheNotesAroundTheMiddleLine) {
  DisplayRig rig;
  const DirectionCase& c = GetParam();
  SetMelody(BEAT_TWO_EIGHTHS, {c.first, c.second});
  DrawDictationAnswer();
  const int head = Nearest((MELODY_ANSWER_X - 5) * ScaleX);
  const int foot = Foot(c.first + 12);
  const int along = Nearest(12 * ScaleY);
  EXPECT_EQ(Inked(head + 4, foot - along), c.up);
  EXPECT_EQ(Inked(head - 4, foot + along), !c.up);
}

INSTANTIATE_TEST_SUITE_P(Pairs, StemDirection,
                         ::testing::Values(DirectionCase{12, 14, false},
                                           DirectionCase{15, 19, true}, DirectionCase{12, 19, true},
                                           DirectionCase{10, 17, false},
                                           DirectionCase{13, 17, true},
                                           DirectionCase{17, 13, false}));

TEST(DictationAnswerStaff, TheAnswerGoesOnTheStaffTheStudentDidNotStartOn) {
  DisplayRig rig;
  EXPECT_EQ(MelodyAnswerStaffOffset(), 12);  // nothing written: the lower staff
  EXPECT_EQ(RhythmAnswerRowY(), RHYTHM_ANSWER_LOWER_Y);
  ScoreBuffer[1] = {21, 200, QUARTER_NOTE};
  ScoreBuffer[2] = {30, 100, QUARTER_NOTE};
  entryCount = 2;
  EXPECT_EQ(MelodyAnswerStaffOffset(), 12);  // the first written, not the leftmost
  EXPECT_EQ(RhythmAnswerRowY(), RHYTHM_ANSWER_LOWER_Y);
  ScoreBuffer[1] = {22, 200, QUARTER_NOTE};
  EXPECT_EQ(MelodyAnswerStaffOffset(), 0);
  EXPECT_EQ(RhythmAnswerRowY(), RHYTHM_ANSWER_UPPER_Y);
}

TEST(DictationAnswerStaff, HeadsStandOnTheirRowsOfEitherStaff) {
  EXPECT_EQ(AnswerNoteY(10), 100);
  EXPECT_EQ(AnswerNoteY(21), 149);  // Trunc(49.5) + 100
  EXPECT_EQ(AnswerNoteY(22), 170);
  EXPECT_EQ(AnswerNoteY(33), 219);
}

}  // namespace
}  // namespace hv

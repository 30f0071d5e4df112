// Staff positions, their pitches and the spelling of MIDI notes on the staff.
#include "notation/staff.h"

#include <gtest/gtest.h>

#include <vector>

#include "notation/score.h"
#include "state/state.h"

namespace hv {
namespace {

TEST(StaffPositionY, EveryPositionHasItsAnchor) {
  // Rows are 4 and 5 units apart in turn, except for the jump of 21 between rows 21 (149) and 22
  // (170), where the lower staff begins.
  const int expected[] = {100, 104, 109, 113, 118, 122, 127, 131, 136, 140, 145, 149,
                          170, 174, 179, 183, 188, 192, 197, 201, 206, 210, 215, 219};
  for (int p = 10; p <= 33; ++p) EXPECT_EQ(StaffPositionY(p), expected[p - 10]) << "position " << p;
}

TEST(StaffPositionY, LinePositionsSitFourUnitsBelowTheirLines) {
  // A head is centred 4 units above its anchor, so heads of line positions sit on the lines.
  const int treble[] = {11, 13, 15, 17, 19};
  // Each bass line is 12 rows below its treble counterpart. Row 23, for example, has its anchor at
  // 174 and its line at 170.
  const int bass[] = {23, 25, 27, 29, 31};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(StaffPositionY(treble[k]) - 4, TREBLE_LINE_Y[k]);
    EXPECT_EQ(StaffPositionY(bass[k]) - 4, BASS_LINE_Y[k]);
  }
}

TEST(NaturalPitch, PositionsTenToThirtyTwo) {
  // White keys going down, so neighbouring rows differ by one or two semitones. Middle C, 60, is
  // row 21, the ledger row between the staves.
  const int midi[] = {79, 77, 76, 74, 72, 71, 69, 67, 65, 64, 62, 60,
                      59, 57, 55, 53, 52, 50, 48, 47, 45, 43, 41};
  for (int p = 10; p <= 32; ++p) EXPECT_EQ(NaturalPitch(p), midi[p - 10]) << "position " << p;
}

TEST(StemDirection, DownOnTheUpperHalfOfEachStaff) {
  for (int p = 10; p <= 33; ++p) {
    // The middle lines, rows 15 and 27, still count as the upper half and take a stem down. Row 33
    // takes a stem up.
    const bool down = (p >= 10 && p <= 15) || (p >= 22 && p <= 27);
    EXPECT_EQ(StemDirectionFor(p), down ? STEM_DOWN : STEM_UP) << "position " << p;
  }
}

// accidental is the distance in semitones from the row's natural pitch: -2 is a double flat and 2
// a double sharp.
struct SpellingCase {
  int note;
  int key;
  int position;
  int accidental;
};

TEST(MidiNoteToStaff, CasesOfTheSpelling) {
  // The same pitch moves with the key: 61 is row 20 flat (62 - 1) in key 1 but row 21 sharp (60 +
  // 1) in key 3. At the ends the usual spelling gives way, because no row lies beyond 10 or 32: 81
  // becomes row 10 with a double sharp, 79 + 2, and 39 becomes row 32 with a double flat, 41 - 2.
  const SpellingCase cases[] = {
      {60, 1, 21, 0},   {61, 1, 20, -1}, {61, 3, 21, 1},  {65, 7, 19, 1},  {66, 7, 18, 1},
      {77, 7, 12, 1},   {53, 7, 26, 1},  {41, 7, 32, 0},  {39, 1, 32, -2}, {39, 8, 32, -2},
      {40, 5, 32, -1},  {80, 1, 10, 1},  {81, 2, 10, 2},  {78, 2, 10, -1}, {78, 3, 11, 1},
      {70, 11, 15, -1}, {70, 12, 16, 1}, {58, 9, 22, -1}, {58, 10, 23, 1}, {42, 6, 31, -1},
      {42, 7, 32, 1},   {64, 7, 19, 0},  {76, 7, 12, 0},
  };
  for (const SpellingCase& c : cases) {
    int16_t position = 0;
    // Neither starting value is a valid result, so an output that was left unwritten fails the
    // comparison.
    int16_t accidental = 99;
    MidiNoteToStaff(c.note, c.key, position, accidental);
    EXPECT_EQ(position, c.position) << "note " << c.note << " key " << c.key;
    EXPECT_EQ(accidental, c.accidental) << "note " << c.note << " key " << c.key;
  }
}

TEST(MidiNoteToStaff, EveryKeyAndNoteSpellsItsOwnPitch) {
  for (int key = 1; key <= 12; ++key) {
    // Key 1, C, belongs with the flat keys here: its black keys are spelled with flats although it
    // has no signature.
    const bool flatKey = key == 1 || key == 2 || key == 4 || key == 6 || key == 9 || key == 11;
    for (int note = 39; note <= 81; ++note) {
      int16_t position = 0;
      int16_t accidental = 0;
      MidiNoteToStaff(note, key, position, accidental);
      ASSERT_GE(position, 10) << "note " << note << " key " << key;
      ASSERT_LE(position, 32) << "note " << note << " key " << key;
      // Whatever spelling is chosen, the row's natural pitch plus the accidental must give the
      // note back. The bounds asserted above come first because they keep the row within the range
      // of NaturalPitch checked earlier.
      EXPECT_EQ(NaturalPitch(position) + accidental, note) << "note " << note << " key " << key;
      // Black keys follow the key's spelling except at the ends of the range.
      if (note > 40 && note < 80) {
        // Notes 40 and 80 are left out because each has only one near row to lean on: 40 is 41
        // lowered and 80 is 79 raised, whatever the key.
        if (flatKey)
          EXPECT_LE(accidental, 0) << "note " << note << " key " << key;
        else
          EXPECT_GE(accidental, 0) << "note " << note << " key " << key;
      }
      // E sharp appears only in F sharp major, in place of F.
      const bool eSharp = accidental == 1 && (NaturalPitch(position) % 12) == 4;
      // Notes with remainder 5 are the Fs. Note 41 is the exception: as E sharp it would need a
      // row for 40, below row 32, so it stays a natural F.
      EXPECT_EQ(eSharp, key == 7 && note % 12 == 5 && note != 41)
          << "note " << note << " key " << key;
    }
  }
}

TEST(MidiNoteToStaff, OutsideTheRangeGivesNoPositionAndKeepsTheAccidental) {
  for (int key = 1; key <= 12; ++key) {
    // 38 and 82 are the first notes out of reach, since the outer rows with double accidentals
    // extend only to 41 - 2 = 39 and 79 + 2 = 81.
    for (int note : {38, 82, 0, 127}) {
      int16_t position = 5;
      int16_t accidental = 7;
      MidiNoteToStaff(note, key, position, accidental);
      EXPECT_EQ(position, -1);
      EXPECT_EQ(accidental, 7);
    }
  }
}

TEST(MidiNoteToStaff, AKeyOutsideTheTableGivesNoPosition) {
  // Note 60 is valid in each of the keys 1 to 12, so the -1 can only come from the key.
  for (int key : {0, 13, -1}) {
    int16_t position = 5;
    int16_t accidental = 7;
    MidiNoteToStaff(60, key, position, accidental);
    EXPECT_EQ(position, -1);
  }
}

struct PitchCase {
  const char* name;
  std::vector<ScoreEntry> entries;
  int expected;
};

class LastEnteredPitchTest : public ::testing::Test {
 protected:
  // ScoreBuffer and entryCount are global, and no NotationScreen is created here to clear them
  // after a test.
  void TearDown() override { ClearScoreBuffer(); }
  static int Pitch(const std::vector<ScoreEntry>& entries) {
    ClearScoreBuffer();
    for (const ScoreEntry& e : entries) ScoreBuffer[++entryCount] = e;
    // -7 marks a result that was never written, since LastEnteredPitch reports finding nothing
    // only by leaving its argument alone.
    int16_t note = -7;
    LastEnteredPitch(note);
    return note;
  }
};

TEST_F(LastEnteredPitchTest, AccidentalBeforeOrAfterTheLastNote) {
  // Only an accidental entered directly before or after the last note counts: G4 followed by a
  // sharp gives 67 + 1 = 68. With sharp, note, note, the last note's neighbour is another note, so
  // it stays 67. Rows are not compared: a flat on row 15 still lowers middle C on row 21 to 59.
  const PitchCase cases[] = {
      {"sharp after G4", {{17, 300, 37}, {17, 310, 47}}, 68},
      {"flat before middle C", {{21, 300, 49}, {21, 310, 37}}, 59},
      {"single note", {{21, 300, 36}}, 60},
      {"natural before E4", {{19, 300, 48}, {19, 310, 35}}, 64},
      {"double sharp after F2", {{32, 300, 38}, {32, 310, 46}}, 43},
      {"double flat before G5", {{10, 300, 50}, {10, 310, 39}}, 77},
      {"accidental of an earlier note does not carry",
       {{17, 280, 47}, {17, 290, 37}, {17, 300, 37}},
       67},
      {"accidental on another row still applies", {{15, 300, 49}, {21, 310, 37}}, 59},
      {"two notes, the last one counts", {{17, 300, 37}, {23, 310, 37}}, 57},
  };
  for (const PitchCase& c : cases) EXPECT_EQ(Pitch(c.entries), c.expected) << c.name;
}

// Both an empty score and one without any note must leave the argument unwritten.
TEST_F(LastEnteredPitchTest, NothingReadableLeavesTheNoteAlone) {
  EXPECT_EQ(Pitch({}), -7);
  EXPECT_EQ(Pitch({{17, 300, 47}}), -7);  // a lone accidental
}

}  // namespace
}  // namespace hv

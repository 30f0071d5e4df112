// The skill tables: names a musician reads, measured from the notes, never naming a pitch, and
// every generated problem's skill in its activity's table.
#include "activities/practice/skills.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>

#include "activities/practice/staff_problems.h"
#include "activities/staff_entry/melodic_intervals.h"
#include "headless_machine.h"
#include "platform/host/machine.h"
#include "state/activity_table.h"

namespace hv {
namespace {

// A written note: letter 0 (C) .. 6 (B), accidental in semitones, octave (4: middle C's).
struct Note {
  int letter;
  int accidental;
  int octave;
};
constexpr int kLetterSemis[7] = {0, 2, 4, 5, 7, 9, 11};
int Midi(const Note& n) {
  return 12 * (n.octave + 1) + kLetterSemis[n.letter] + n.accidental;
}
int Letters(const Note& n) {
  return 7 * n.octave + n.letter;
}

TEST(Skills, AnIntervalIsNamedByItsLettersAndSemitones) {
  constexpr int C = 0, D = 1, E = 2, F = 3, G = 4, A = 5, B = 6;
  const struct {
    Note lower, upper;
    const char* name;
  } cases[] = {
      {{C, 0, 4}, {E, -1, 4}, "minor third"},
      {{C, 0, 4}, {D, 1, 4}, "augmented second"},  // the same sound, another interval
      {{F, 0, 4}, {B, 0, 4}, "augmented fourth"},
      {{B, 0, 3}, {F, 0, 4}, "diminished fifth"},
      {{E, 0, 4}, {C, 0, 5}, "minor sixth"},
      {{D, 0, 4}, {C, 0, 5}, "minor seventh"},
      {{C, 1, 4}, {B, 0, 4}, "minor seventh"},
      {{A, -1, 3}, {G, 0, 4}, "major seventh"},
      {{C, 0, 4}, {C, 0, 5}, "perfect octave"},
      {{C, 0, 4}, {D, -1, 5}, "minor ninth"},
      {{C, 0, 4}, {D, 0, 5}, "major ninth"},
      {{A, 0, 3}, {C, 0, 5}, "minor tenth"},
      {{C, 0, 4}, {F, 0, 5}, "perfect eleventh"},
      {{C, 0, 4}, {G, 0, 5}, "perfect twelfth"},
  };
  for (const auto& c : cases) {
    const int semitones = Midi(c.upper) - Midi(c.lower);
    const int steps = Letters(c.upper) - Letters(c.lower);
    EXPECT_EQ(IntervalSkill(semitones, steps, false), c.name);
    EXPECT_EQ(IntervalSkill(semitones, steps, true), std::string(c.name) + " up");
  }
  // Three letters and seven semitones is no interval the activities ask.
  EXPECT_EQ(IntervalSkill(8, 3, false), "");
}

TEST(Skills, HiLoStepsAreNamedBySemitonesAndDirectionInAnyRegister) {
  EXPECT_EQ(HiLoSkill(60, 67), "perfect fifth up");
  EXPECT_EQ(HiLoSkill(43, 50), "perfect fifth up");
  EXPECT_EQ(HiLoSkill(67, 60), "perfect fifth down");
  EXPECT_EQ(HiLoSkill(70, 64), "tritone down");
  EXPECT_EQ(HiLoSkill(50, 51), "minor second up");
  EXPECT_EQ(HiLoSkill(72, 60), "octave down");
}

TEST(Skills, EveryActivityHasItsTableOfDistinctNamesWithoutPitches) {
  // The tables' sizes, from what the activities ask: 12 steps each way; the three kinds of
  // shape; the twelve beat figures; the 19 intervals up to the twelfth; four scales; 4 triads in
  // 3 positions; 8 arpeggios; 10 four-note chords; 4 modes; every member of 10 chords; the 25
  // rows (all different); the dictation's 7 figures; 7 widest leaps in quarters or with eighths.
  const int sizes[ACTIVITY_COUNT + 1] = {0, 24, 3, 12, 19, 4, 19, 12, 8, 10, 4, 40, 25, 7, 14};
  const std::regex pitch("[A-G](-double-sharp|-double-flat|-sharp|-flat)?[0-9]");
  for (int a = 1; a <= ACTIVITY_COUNT; ++a) {
    const auto& table = ActivitySkills(a);
    EXPECT_EQ(static_cast<int>(table.size()), sizes[a]) << ACTIVITY_NAMES[a];
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size());
    for (const std::string& skill : table) {
      EXPECT_FALSE(std::regex_search(skill, pitch)) << skill;
      EXPECT_FALSE(skill.empty());
      EXPECT_NE(skill, UNKNOWN_SKILL);
    }
  }
  EXPECT_TRUE(ActivitySkills(0).empty());
  EXPECT_TRUE(ActivitySkills(15).empty());
  EXPECT_TRUE(IsActivitySkill(TRIADS, "minor triad, first inversion"));
  EXPECT_TRUE(IsActivitySkill(MELODIC_MODES, "Phrygian mode"));
  EXPECT_TRUE(IsActivitySkill(SCALES, "harmonic minor scale"));
  EXPECT_TRUE(IsActivitySkill(ARPEGGIO_IDENT, "dominant seventh arpeggio"));
  EXPECT_TRUE(IsActivitySkill(CHORD_PROGRESSIONS, "progression I-IV-V-I"));
  EXPECT_TRUE(IsActivitySkill(MISSING_NOTES, "missing third of a major seventh chord"));
  EXPECT_TRUE(IsActivitySkill(MELODIC_INTERVALS, "minor third up"));
  EXPECT_FALSE(IsActivitySkill(HARMONIC_INTERVALS, "minor third up"));
}

TEST(Skills, AnItemThatCannotBeReadIsUnknown) {
  // Items come from history files, which other programs or older editions may have written.
  const struct {
    int activity;
    const char* item;
  } cases[] = {
      {HI_LO_GAME, ""},
      {HI_LO_GAME, "C4 then"},
      {HI_LO_GAME, "H4 then C4"},
      {HI_LO_GAME, "C4 then C4"},  // no step
      {RHYTHMS, "rhythm 99999999999999999999"},
      {RHYTHMS, "rhythm 13 1"},
      {RHYTHMIC_DICTATION, "rhythm 8 1"},  // a figure the dictation has not
      {MELODIC_INTERVALS, "up from C4"},
      {TRIADS, "triad"},
      {MISSING_NOTES, "Min sus4 chord on C4 without its ninth"},
      {CHORD_PROGRESSIONS, "chord progression 1 4 9 1 in F major"},
      {CHORD_PROGRESSIONS, "chord progression 1 4 in F major"},
      {MELODIC_DICTATION, "melody in F major, row 99, rhythm 1 1 1 1"},
      {MELODIC_MODES, "Locrian mode on B3"},
      {0, "C4 then G4"},
  };
  for (const auto& c : cases) EXPECT_EQ(SkillOfItem(c.activity, c.item), UNKNOWN_SKILL) << c.item;
  // Read as the activities name them, whatever the register.
  EXPECT_EQ(SkillOfItem(HI_LO_GAME, "B-flat2 then E-flat3"), "perfect fourth up");
  EXPECT_EQ(SkillOfItem(MELODIC_INTERVALS, "augmented fourth up from F4"), "augmented fourth up");
  EXPECT_EQ(SkillOfItem(HARMONIC_INTERVALS, "diminished fifth up from B3"), "diminished fifth");
  EXPECT_EQ(SkillOfItem(MELODIC_DICTATION, "melody in G major, row 5, rhythm 1 1 1 1"),
            "melody with thirds, in quarters");  // row 5 climbs 1 3 5 7 8
}

class GeneratedSkills : public ::testing::Test {
 protected:
  test::HeadlessMachine machine_;
};

TEST_F(GeneratedSkills, EveryIntervalProblemIsTheIntervalItsNotesSpell) {
  for (const bool harmonic : {false, true}) {
    const int activity = harmonic ? HARMONIC_INTERVALS : MELODIC_INTERVALS;
    for (int level = 1; level <= 4; ++level) {
      IntervalDraw previous;
      std::set<std::string> seen;
      for (int k = 0; k < 400; ++k) {
        pc::CurrentMachine().Rng().Seed(static_cast<uint32_t>(level * 7001 + k));
        previous = DrawIntervalProblem(harmonic, level, previous);
        const std::string skill = IntervalDrawSkill(previous, !harmonic);
        std::string named(Interval(previous.index).name);
        for (char& ch : named) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(skill, harmonic ? named : named + " up");
        EXPECT_TRUE(IsActivitySkill(activity, skill)) << skill;
        seen.insert(skill);
      }
      // The skill does not follow the register: each level asks several intervals, each on
      // many lower notes.
      EXPECT_GE(seen.size(), 2u) << "level " << level;
    }
  }
}

TEST_F(GeneratedSkills, EveryMissingNotesAndHiLoProblemHasASkillOfItsTable) {
  for (int level = 1; level <= 4; ++level) {
    MissingNotesDraw missing;
    HiLoDraw hiLo;
    for (int k = 0; k < 300; ++k) {
      pc::CurrentMachine().Rng().Seed(static_cast<uint32_t>(level * 9001 + k));
      missing = DrawMissingNotesProblem(level, missing);
      EXPECT_TRUE(IsActivitySkill(MISSING_NOTES,
                                  MissingNoteSkill(missing.chordType, missing.missingMember)));
      hiLo = DrawHiLoProblem(level, hiLo);
      EXPECT_TRUE(IsActivitySkill(HI_LO_GAME, HiLoSkill(hiLo.firstNote, hiLo.secondNote)));
    }
  }
}

}  // namespace
}  // namespace hv

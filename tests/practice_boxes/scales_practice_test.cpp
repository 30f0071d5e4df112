// Scales in practice mode: 2,000 generated questions per level, each written by the activity's
// own code and checked against the scales of music theory, the played scale against the written
// one, and the activity's judging.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "activities/presented_examples/scales.h"
#include "midi/voices.h"
#include "practice_rig.h"

namespace hv {
namespace {

using namespace test::practice;

// Semitones from the root of the fifteen notes, up an octave and back down, by box label.
struct ScaleForm {
  std::string label;
  std::array<int, 15> offsets;
  bool minor;
};
const ScaleForm kForms[] = {
    {"Major", {0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2, 0}, false},
    {"Natural", {0, 2, 3, 5, 7, 8, 10, 12, 10, 8, 7, 5, 3, 2, 0}, true},
    {"Harmonic", {0, 2, 3, 5, 7, 8, 11, 12, 11, 8, 7, 5, 3, 2, 0}, true},
    // Raised sixth and seventh going up, the natural minor coming down.
    {"Melodic", {0, 2, 3, 5, 7, 9, 11, 12, 10, 8, 7, 5, 3, 2, 0}, true},
};

// Sharps (+) or flats (-) of the major key on a written root: its place on the circle of
// fifths. A minor key has three flats more than the major key on its root.
int MajorSignature(const WrittenNote& root) {
  static constexpr int kFifths[7] = {0, 2, 4, -1, 1, 3, 5};  // C D E F G A B
  return kFifths[LetterOf(root.position)] + 7 * root.accidental;
}

struct LevelCase {
  int level;
  std::set<std::string> forms;
  int accidentals;  // the most sharps or flats in the key
};
const LevelCase kLevels[] = {
    {1, {"Major", "Harmonic"}, 1},
    {2, {"Major", "Natural", "Harmonic", "Melodic"}, 2},
    {3, {"Major", "Natural", "Harmonic", "Melodic"}, 8},
    {4, {"Natural", "Harmonic", "Melodic"}, 8},
};

TEST(ScalesPractice, TheScalePlayerPlaysTheScalesOfTheBoxes) {
  for (int type = 1; type <= 4; ++type) {
    const ScaleForm& form = kForms[type - 1];
    EXPECT_EQ(std::string(SCALE_LABELS[static_cast<size_t>(type - 1)]), form.label);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(SCALE_TABLE[type - 1][i], form.offsets[i]);
  }
}

TEST(ScalesPractice, EveryLevelWritesSpellsAndJudgesItsQuestions) {
  test::ActivityRig rig(SCALES);
  for (const LevelCase& c : kLevels) {
    std::set<std::string> formsSeen;
    std::set<int> keysSeen;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      ScaleQuestion previous;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const ScaleQuestion q = GenerateScaleQuestion(c.level, k > 0 ? &previous : nullptr);
        const std::string what = "level " + std::to_string(c.level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1) +
                                 " type " + std::to_string(q.scaleType) + " root " +
                                 std::to_string(q.rootNote);
        if (k > 0) {
          EXPECT_FALSE(q == previous) << what;
        }
        previous = q;
        EXPECT_GE(q.rootNote, 41) << what;
        EXPECT_LE(q.rootNote, 67) << what;

        SetScaleProblem(q);
        ClearScoreBuffer();
        DrawScale();
        const std::vector<WrittenNote> notes = WrittenNotes();
        ASSERT_EQ(notes.size(), 15u) << what;
        ExpectOnStaff(notes, what);
        // One letter a step, up the octave and back.
        for (size_t i = 0; i < 15; ++i) {
          const int step = i <= 7 ? static_cast<int>(i) : 14 - static_cast<int>(i);
          EXPECT_EQ(notes[i].position, notes[0].position - step) << what;
        }
        const int root = notes[0].Sounds();
        EXPECT_EQ(root, q.rootNote) << what;
        int box = 0;
        for (int b = 1; b <= 4; ++b) {
          bool same = true;
          for (size_t i = 0; i < 15; ++i) {
            if (notes[i].Sounds() - root != kForms[b - 1].offsets[i]) same = false;
          }
          if (same) box = b;
        }
        ASSERT_NE(box, 0) << what << ": the written notes are no scale of the boxes";
        formsSeen.insert(kForms[box - 1].label);
        const int signature = MajorSignature(notes[0]) - (kForms[box - 1].minor ? 3 : 0);
        EXPECT_LE(std::abs(signature), c.accidentals) << what;
        keysSeen.insert(signature);

        const char* const kNames[4] = {"major", "natural minor", "harmonic minor", "melodic minor"};
        EXPECT_EQ(ScaleItem(), std::string(kNames[box - 1]) + " scale on " + NoteName(notes[0]))
            << what;
        if (k == 0) ExpectJudging(box, scaleProblem.scaleType, *rig.machine, what);
      }
    }
    EXPECT_EQ(formsSeen, c.forms) << "level " << c.level;
    if (c.accidentals == 8) {
      EXPECT_GE(keysSeen.size(), 12u) << "level " << c.level;
    }
  }
}

// Sharps or flats of the key of a scale on pitch class `pc`: a minor key has the signature of
// the major key a minor third above it.
int ScaleKeySignature(bool minor, int pc) {
  return MajorKeySignature(minor ? pc + 3 : pc);
}

// Over 600 problems of each scale type a level asks, the types come equally often and every key
// the level allows for a type comes, none more than twice as often as another of that type
// (whatever roots the staff can take in that key); a level has ten different problems or more.
TEST(ScalesPractice, EveryLevelDrawsItsTypesAndKeysEvenly) {
  test::ActivityRig rig(SCALES);
  for (const LevelCase& c : kLevels) {
    const std::string level = "level " + std::to_string(c.level);
    const int problems = 600 * static_cast<int>(c.forms.size());
    SeedFixed(static_cast<uint32_t>(c.level));
    std::map<int, int> types;
    std::map<int, std::map<int, int>> keysByType;  // type -> pitch class of the root -> draws
    std::set<std::pair<int, int>> different;       // type and root
    ScaleQuestion previous;
    for (int k = 0; k < problems; ++k) {
      const ScaleQuestion q =
          GenerateScaleQuestion(c.level, k % kProblemsPerLaunch != 0 ? &previous : nullptr);
      previous = q;
      ++types[q.scaleType];
      ++keysByType[q.scaleType][q.rootNote % 12];
      different.emplace(q.scaleType, q.rootNote);
    }
    // Enough different problems for a launch of ten without a repeat.
    EXPECT_GE(different.size(), 10u) << level;
    ExpectEvenSpread(types, c.forms.size(), level + " types");
    for (const auto& [type, keys] : keysByType) {
      const ScaleForm& form = kForms[type - 1];
      ASSERT_TRUE(c.forms.contains(form.label)) << level;
      size_t allowed = 0;
      for (int pc = 0; pc < 12; ++pc) {
        // D-flat minor is written with its eight flats where every key is asked.
        allowed +=
            c.accidentals >= 8 || std::abs(ScaleKeySignature(form.minor, pc)) <= c.accidentals;
      }
      for (const auto& [pc, count] : keys) {
        EXPECT_TRUE(c.accidentals >= 8 ||
                    std::abs(ScaleKeySignature(form.minor, pc)) <= c.accidentals)
            << level << " " << form.label << " on pitch class " << pc;
      }
      ExpectEvenSpread(keys, allowed, level + " " + form.label + " keys");
    }
  }
}

}  // namespace
}  // namespace hv

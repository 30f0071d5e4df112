// Melodic Modes in practice mode: 2,000 generated questions per level, each written by the
// activity's own code and checked against the modes of music theory, the played mode against
// the written one, and the activity's judging.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "activities/answer_boxes/melodic_modes.h"
#include "midi/voices.h"
#include "practice_rig.h"

namespace hv {
namespace {

using namespace test::practice;

// Semitones from the first note of the fifteen notes up an octave and back, by box label.
struct ModeForm {
  std::string label;
  std::array<int, 8> up;
};
const ModeForm kModes[] = {
    {"Dorian", {0, 2, 3, 5, 7, 9, 10, 12}},
    {"Phrygian", {0, 1, 3, 5, 7, 8, 10, 12}},
    {"Lydian", {0, 2, 4, 6, 7, 9, 11, 12}},
    {"MixoLyd.", {0, 2, 4, 5, 7, 9, 10, 12}},
};

int Offset(const ModeForm& m, size_t i) {
  return m.up[i <= 7 ? i : 14 - i];
}

struct LevelCase {
  int level;
  std::set<std::string> modes;
  int accidentals;  // the most sharps or flats of the key
};
const LevelCase kLevels[] = {
    {1, {"Phrygian", "Lydian"}, 1},
    {2, {"Dorian", "Phrygian", "Lydian", "MixoLyd."}, 2},
    {3, {"Dorian", "Phrygian", "Lydian", "MixoLyd."}, 4},
    {4, {"Dorian", "Phrygian", "Lydian", "MixoLyd."}, 6},
};

TEST(MelodicModesPractice, TheScalePlayerPlaysTheModesOfTheBoxes) {
  for (size_t m = 0; m < 4; ++m) {
    EXPECT_EQ(std::string(MODE_LABELS[m]), kModes[m].label);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(SCALE_TABLE[4 + m][i], Offset(kModes[m], i));
  }
}

TEST(MelodicModesPractice, EveryLevelWritesSpellsAndJudgesItsQuestions) {
  test::ActivityRig rig(MELODIC_MODES);
  for (const LevelCase& c : kLevels) {
    std::set<std::string> modesSeen;
    std::set<int> signaturesSeen;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      ModeQuestion previous;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const ModeQuestion q = GenerateModeQuestion(c.level, k > 0 ? &previous : nullptr);
        const std::string what = "level " + std::to_string(c.level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1) +
                                 " mode " + std::to_string(q.mode) + " tonic " +
                                 std::to_string(q.tonic);
        if (k > 0) {
          EXPECT_FALSE(q == previous) << what;
        }
        previous = q;

        SetModeProblem(q);
        ClearScoreBuffer();
        DrawMode();
        const std::vector<WrittenNote> notes = WrittenNotes();
        ASSERT_EQ(notes.size(), 15u) << what;
        ExpectOnStaff(notes, what);
        for (size_t i = 0; i < 15; ++i) {
          const int step = i <= 7 ? static_cast<int>(i) : 14 - static_cast<int>(i);
          EXPECT_EQ(notes[i].position, notes[0].position - step) << what;
        }
        // Played from the written first note.
        const int first = notes[0].Sounds();
        EXPECT_EQ(ModeRoot(), first) << what;
        EXPECT_GE(first, 41) << what;
        EXPECT_LE(first, 67) << what;
        int box = 0;
        for (int b = 1; b <= 4; ++b) {
          bool same = true;
          for (size_t i = 0; i < 15; ++i) {
            if (notes[i].Sounds() - first != Offset(kModes[b - 1], i)) same = false;
          }
          if (same) box = b;
        }
        ASSERT_NE(box, 0) << what << ": the written notes are no mode of the boxes";
        modesSeen.insert(kModes[box - 1].label);
        const char* const kNames[4] = {"Dorian", "Phrygian", "Lydian", "Mixolydian"};
        EXPECT_EQ(ModeItem(), std::string(kNames[box - 1]) + " mode on " + NoteName(notes[0]))
            << what;

        // A mode carries its key's signature: one kind of accidental, at most the level's count.
        int sharps = 0, flats = 0;
        for (size_t i = 0; i < 7; ++i) {
          EXPECT_LE(std::abs(notes[i].accidental), 1) << what;
          if (notes[i].accidental > 0) ++sharps;
          if (notes[i].accidental < 0) ++flats;
        }
        EXPECT_TRUE(sharps == 0 || flats == 0) << what;
        EXPECT_LE(sharps + flats, c.accidentals) << what;
        signaturesSeen.insert(sharps - flats);

        if (k == 0) ExpectJudging(box, ModeRightBox(), *rig.machine, what);
      }
    }
    EXPECT_EQ(modesSeen, c.modes) << "level " << c.level;
    // Every key within the level's accidentals (of the twelve, F sharp has six sharps, and no
    // key six flats).
    EXPECT_EQ(signaturesSeen.size(), static_cast<size_t>(std::min(2 * c.accidentals + 1, 12)))
        << "level " << c.level;
  }
}

// Over 600 problems a level's modes come equally often and the major keys they are taken from
// are every key of the level's signatures, none more than twice as often as another; a level has
// ten different problems or more.
TEST(MelodicModesPractice, EveryLevelDrawsItsModesAndKeysEvenly) {
  test::ActivityRig rig(MELODIC_MODES);
  for (const LevelCase& c : kLevels) {
    const std::string level = "level " + std::to_string(c.level);
    SeedFixed(static_cast<uint32_t>(100 + c.level));
    std::map<int, int> modes;
    std::map<int, int> keys;                  // pitch class of the major key's tonic -> draws
    std::set<std::pair<int, int>> different;  // mode and tonic
    ModeQuestion previous;
    for (int k = 0; k < 600; ++k) {
      const ModeQuestion q =
          GenerateModeQuestion(c.level, k % kProblemsPerLaunch != 0 ? &previous : nullptr);
      previous = q;
      ++modes[q.mode];
      ++keys[q.tonic % 12];
      different.emplace(q.mode, q.tonic);
      EXPECT_LE(std::abs(MajorKeySignature(q.tonic % 12)), c.accidentals) << level;
    }
    ExpectEvenSpread(modes, c.modes.size(), level + " modes");
    ExpectEvenSpread(keys, MajorKeysWithin(c.accidentals), level + " keys");
    // Enough different problems for a launch of ten without a repeat.
    EXPECT_GE(different.size(), 10u) << level;
  }
}

}  // namespace
}  // namespace hv

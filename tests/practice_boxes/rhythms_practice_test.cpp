// Rhythms in practice mode: 2,000 generated questions per level: the figures of the level, four
// different rhythms whose other boxes differ from the written one in the level's number of
// beats, the written rhythm drawn within the staff and told apart from the others on the screen,
// and the activity's judging.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/presented_examples/rhythm_bank.h"
#include "notation/glyphs.h"
#include "practice_rig.h"
#include "screen/graphics_setup.h"

namespace hv {
namespace {

using namespace test::practice;

struct LevelCase {
  int level;
  std::set<int> codes;  // the beat figures the level writes and plays
  int fewestDiffering, mostDiffering;
};
const LevelCase kLevels[] = {
    {1, {1, 2, 4}, 3, 5},  // quarters, eighths, sixteenths
    {2, {1, 2, 3, 4, 5, 6}, 2, 4},
    {3, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 2},
    {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 1},
};

// The screen of the staff area and the answer column with rhythm r written on empty staves.
std::vector<uint8_t> WrittenPicture(int r, int leftVirtualX) {
  DrawEmptyStaves(3);
  if (r != 0) DrawRhythm(r);
  std::vector<uint8_t> picture;
  pc::Gfx().GetImage(ToDevX(leftVirtualX), ToDevY(90), ToDevX(639), ToDevY(240), picture);
  return picture;
}

TEST(RhythmsPractice, EveryLevelDrawsTellsApartAndJudgesItsQuestions) {
  test::ActivityRig rig(RHYTHMS);
  const std::vector<uint8_t> emptyColumn = WrittenPicture(0, 561);
  for (const LevelCase& c : kLevels) {
    std::set<int> codesSeen;
    std::set<int> rightBoxesSeen;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      RhythmQuestion previous;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const RhythmQuestion q = GenerateRhythmQuestion(c.level, k > 0 ? &previous : nullptr);
        const std::string what = "level " + std::to_string(c.level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1);
        const auto& written = q.rhythms[static_cast<size_t>(q.rightRhythm - 1)];
        if (k > 0) {
          EXPECT_NE(written, previous.rhythms[static_cast<size_t>(previous.rightRhythm - 1)])
              << what;
        }
        previous = q;
        rightBoxesSeen.insert(q.rightRhythm);

        std::set<std::vector<uint8_t>> different;
        for (size_t r = 0; r < 4; ++r) {
          const auto& rhythm = q.rhythms[r];
          different.insert(std::vector<uint8_t>(rhythm.begin(), rhythm.end()));
          EXPECT_EQ(rhythm[7], 1) << what << ": beat 8 is a quarter note";
          for (uint8_t code : rhythm) {
            EXPECT_EQ(c.codes.count(code), 1u) << what << ": code " << int(code);
            codesSeen.insert(code);
          }
          if (static_cast<int>(r) + 1 == q.rightRhythm) continue;
          int differing = 0;
          for (size_t beat = 0; beat < 8; ++beat) differing += rhythm[beat] != written[beat];
          EXPECT_GE(differing, c.fewestDiffering) << what;
          EXPECT_LE(differing, c.mostDiffering) << what;
        }
        EXPECT_EQ(different.size(), 4u) << what << ": four different rhythms";

        SetRhythmQuestion(q);
        if (k == 0) {
          // What is written is the right box's rhythm, within the staff, and looks different
          // from every other box's.
          std::vector<std::vector<uint8_t>> pictures;
          for (int r = 1; r <= 4; ++r) pictures.push_back(WrittenPicture(r, 80));
          for (int r = 1; r <= 4; ++r) {
            if (r != q.rightRhythm) {
              EXPECT_NE(pictures[static_cast<size_t>(r - 1)],
                        pictures[static_cast<size_t>(q.rightRhythm - 1)])
                  << what;
            }
          }
          EXPECT_EQ(WrittenPicture(q.rightRhythm, 561), emptyColumn) << what;
          std::string item = "rhythm";
          for (uint8_t code : written) item += " " + std::to_string(code);
          EXPECT_EQ(RhythmItem(q.rightRhythm), item) << what;
          ExpectJudging(q.rightRhythm, q.rightRhythm, *rig.machine, what);
        }
      }
    }
    EXPECT_EQ(codesSeen, c.codes) << "level " << c.level;
    EXPECT_EQ(rightBoxesSeen.size(), 4u) << "level " << c.level;
  }
}

// Adaptive practice asks for a missed rhythm by its item: a rhythm of the level's figures (and
// not the one written before) is written as asked, in a question of the level; any other item is
// not, and the question is drawn as ever.
TEST(RhythmsPractice, AWantedRhythmOfTheLevelIsWritten) {
  test::ActivityRig rig(RHYTHMS);
  const struct {
    int level;
    const char* wanted;
    bool written;
  } cases[] = {
      {1, "rhythm 1 2 4 4 2 1 1 1", true},          {2, "rhythm 3 5 6 1 2 4 3 1", true},
      {3, "rhythm 7 8 1 2 3 4 5 1", true},          {4, "rhythm 12 11 10 9 8 7 6 1", true},
      {1, "rhythm 3 1 1 1 1 1 1 1", false},    // the triplet comes at level 2
      {3, "rhythm 1 1 1 9 1 1 1 1", false},    // the five-note figure at level 4
      {4, "rhythm 1 1 1 1 1 1 1 2", false},    // beat 8 is a quarter note
      {4, "rhythm 1 1 1 1 1 1 1", false},      // seven beats
      {4, "rhythm 1 1 1 1 1 1 1 1 1", false},  // nine
      {4, "minor triad, root position, E4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wanted) + " at level " + std::to_string(c.level));
    const LevelCase& level = kLevels[c.level - 1];
    for (int launch = 0; launch < 20; ++launch) {
      SeedLaunch(launch);
      const RhythmQuestion q = GenerateRhythmQuestion(c.level, nullptr, c.wanted);
      const auto& written = q.rhythms[static_cast<size_t>(q.rightRhythm - 1)];
      SetRhythmQuestion(q);
      EXPECT_EQ(RhythmItem(q.rightRhythm) == c.wanted, c.written);
      for (size_t r = 0; r < 4; ++r) {
        for (uint8_t code : q.rhythms[r]) EXPECT_EQ(level.codes.count(code), 1u) << int(code);
        if (static_cast<int>(r) + 1 == q.rightRhythm) continue;
        int differing = 0;
        for (size_t beat = 0; beat < 8; ++beat) differing += q.rhythms[r][beat] != written[beat];
        EXPECT_GE(differing, level.fewestDiffering);
        EXPECT_LE(differing, level.mostDiffering);
      }
      // Never the rhythm written just before, wanted or not.
      const RhythmQuestion again = GenerateRhythmQuestion(c.level, &q, RhythmItem(q.rightRhythm));
      EXPECT_NE(again.rhythms[static_cast<size_t>(again.rightRhythm - 1)], written);
    }
  }
}

}  // namespace
}  // namespace hv
